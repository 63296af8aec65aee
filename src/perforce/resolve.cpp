/*
 * Lists the files waiting for a resolve, using the preview flag "-n" so that nothing changes, and
 * resolves them with an automatic mode flag, so p4 has no question to ask.
 */
#include "perforce/resolve.h"

#include "core/p4_runner.h"
#include "core/paths.h"
#include "core/text.h"
#include "perforce/run_answers.h"

namespace keep {

std::string resolve_flag(const std::string& mode) {
  if (mode == "ay") return "-ay";
  if (mode == "at") return "-at";
  return "-am";
}

bool says_no_file(const std::string& error) {
  // Only ASCII letters can lower-case into the phrase, so ASCII lower-casing matches as the full
  // Unicode mapping would.
  return ascii_lowered(error).find("no file") != std::string::npos;
}

CommandResult p4_resolve_list(const AppState& state) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  auto records = run_p4_json(connection.value(), {"resolve", "-n"});
  // This must come before records_answer, which would pass p4's "no file" message on as a failure;
  // other errors still reach it.
  if (!records && says_no_file(records.error())) return CommandResult::json("[]");
  return records_answer(records);
}

CommandResult p4_resolve_file(const AppState& state, const std::string& file,
                              const std::string& mode) {
  std::vector<std::string> args = {"resolve", resolve_flag(mode)};
  // The path is left out when empty, since an empty argument is not the same as none.
  if (!file.empty()) args.push_back(file_argument(file));
  return answer_text(state, args);
}

}  // namespace keep
