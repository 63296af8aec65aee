/*
 * Submits either a numbered changelist as it stands or a chosen set of files with a description.
 * For chosen files it first reads p4's opened records, because a submit without a changelist
 * number takes everything in the default changelist. Only an exact match goes that way; other
 * selections are put in a new numbered changelist, which is then submitted by its number.
 */
#include "perforce/submit.h"

#include <set>

#include "core/p4_runner.h"
#include "perforce/changelist_fill.h"
#include "perforce/run_answers.h"

namespace keep {

bool names_the_default_changelist(const std::vector<std::string>& files,
                                  const std::vector<P4Record>& opened) {
  std::set<std::string> in_default;
  for (const P4Record& record : opened) {
    const std::string* change = record.text("change");
    const std::string* depot_file = record.text("depotFile");
    if (change != nullptr && *change == "default" && depot_file != nullptr) {
      in_default.insert(*depot_file);
    }
  }
  // Comparing as sets ignores order and duplicates: a, b, a matches a default changelist of a and
  // b. Choosing only a does not match, since a direct submit would take b as well.
  return std::set<std::string>(files.begin(), files.end()) == in_default;
}

CommandResult p4_submit_change(const AppState& state, const std::string& change) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  return text_answer(run_p4_streamed(connection.value(), {"submit", "-c", change}, "submit"));
}

CommandResult p4_submit(const AppState& state, const std::string& description,
                        const std::vector<std::string>& files) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  // Refused early, because an empty selection would otherwise equal an empty default changelist
  // and reach the direct submit.
  if (files.empty()) return CommandResult::error("No files selected to submit");
  auto opened = run_p4_json(connection.value(), {"opened"});
  if (!opened) return CommandResult::error(opened.error());

  if (names_the_default_changelist(files, opened.value())) {
    return text_answer(
        run_p4_streamed(connection.value(), {"submit", "-d", description}, "submit"));
  }
  auto number = commit_to_new_changelist(connection.value(), description, files);
  if (!number) return CommandResult::error(number.error());
  return text_answer(
      run_p4_streamed(connection.value(), {"submit", "-c", number.value()}, "submit"));
}

}  // namespace keep
