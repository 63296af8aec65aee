/*
 * Moves opened files between changelists with p4 reopen, either into one created for the purpose
 * or into one the caller names. Each command looks up the connection first and turns a failure
 * into an error answer.
 */
#include "perforce/commit.h"

#include "core/json_text.h"
#include "core/p4_runner.h"
#include "perforce/changelist_fill.h"
#include "perforce/run_answers.h"

namespace keep {

CommandResult p4_commit(const AppState& state, const std::string& description,
                        const std::vector<std::string>& files) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  // Checked before the creation, so an empty list leaves no empty changelist on the server.
  if (files.empty()) return CommandResult::error("No files to commit");
  auto number = commit_to_new_changelist(connection.value(), description, files);
  // The error may come from the reopen, when the changelist already exists.
  if (!number) return CommandResult::error(number.error());
  return CommandResult::json(json_string(number.value()));
}

CommandResult p4_reopen_to(const AppState& state, const std::string& change,
                           const std::vector<std::string>& files) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  if (files.empty()) return CommandResult::json(json_string(""));
  return text_answer(
      run_p4_text(connection.value(), verb_and_files({"reopen", "-c", change}, files)));
}

CommandResult p4_reopen_default(const AppState& state, const std::vector<std::string>& files) {
  return p4_reopen_to(state, "default", files);
}

}  // namespace keep
