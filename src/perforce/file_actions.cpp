/*
 * Turns a list of files into a single p4 command for the chosen action. Opening for add, edit or
 * delete shares one helper that answers records, while revert, lock and unlock build an argument
 * list and answer plain text.
 */
#include "perforce/file_actions.h"

#include "core/p4_runner.h"
#include "perforce/run_answers.h"

namespace keep {

namespace {

// The verb is the only difference between its callers; without a connection the error is answered
// and p4 is not run.
CommandResult open_files(const AppState& state, const std::string& verb,
                         const std::vector<std::string>& files) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  return records_answer(run_p4_json_cmd(connection.value(), verb, files));
}

}  // namespace

CommandResult p4_add(const AppState& state, const std::vector<std::string>& files) {
  return open_files(state, "add", files);
}

CommandResult p4_edit(const AppState& state, const std::vector<std::string>& files) {
  return open_files(state, "edit", files);
}

CommandResult p4_delete(const AppState& state, const std::vector<std::string>& files) {
  return open_files(state, "delete", files);
}

// Reverting discards the edits in opened workspace files, so the list must hold only files meant
// to lose them.
CommandResult p4_revert(const AppState& state, const std::vector<std::string>& files) {
  return answer_text(state, verb_and_files({"revert"}, files));
}

CommandResult p4_lock(const AppState& state, const std::vector<std::string>& files) {
  return answer_text(state, verb_and_files({"lock"}, files));
}

CommandResult p4_unlock(const AppState& state, const std::vector<std::string>& files) {
  return answer_text(state, verb_and_files({"unlock"}, files));
}

}  // namespace keep
