#include "perforce/folders_search.h"

#include "core/p4_runner.h"
#include "core/paths.h"
#include "core/text.h"
#include "perforce/run_answers.h"

namespace keep {

namespace {

// Letters that fold to ASCII under full Unicode lower-casing never complete this phrase, so ASCII
// folding finds exactly what the full mapping would.
bool mentions_no_such_file(std::string_view text) {
  return ascii_lowered(text).find("no such file") != std::string::npos;
}

}  // namespace

std::string dirs_pattern(const std::string& path) {
  if (path.empty()) return "//*";
  std::string pattern = depot_wildcard(path);  // ends in "/..."
  pattern.replace(pattern.size() - 3, 3, "*");
  return pattern;
}

std::string search_pattern(const std::string& trimmed_query, const std::string& scope) {
  // The prefix, scope less its trailing separators and a "/" (or "//"), then "...".
  return depot_wildcard(scope) + trimmed_query + "*";
}

CommandResult p4_dirs(const AppState& state, const std::string& path) {
  return answer_records(state, {"dirs", dirs_pattern(path)});
}

CommandResult p4_search_files(const AppState& state, const std::string& query,
                              const std::string& scope) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  const std::string trimmed = trim(query);
  if (trimmed.empty()) return CommandResult::json("[]");
  auto records =
      run_p4_json(connection.value(), {"files", "-e", "-m", "200", search_pattern(trimmed, scope)});
  if (records) return CommandResult::json(records_to_json(records.value()));
  if (mentions_no_such_file(records.error())) return CommandResult::json("[]");
  return CommandResult::error(records.error());
}

}  // namespace keep
