/*
 * Runs p4 and turns the outcome into a CommandResult holding JSON or error text. The functions
 * that take a state fetch the connection first and run nothing without one. For records they then
 * hand the run to the same helpers that callers use on runs of their own, so both routes answer
 * alike.
 */
#include "perforce/run_answers.h"

#include "core/json_text.h"
#include "core/p4_runner.h"

namespace keep {

CommandResult answer_records(const AppState& state, const std::vector<std::string>& args) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  return records_answer(run_p4_json(connection.value(), args));
}

CommandResult answer_first_record(const AppState& state, const std::vector<std::string>& args) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  return first_record_answer(run_p4_json(connection.value(), args));
}

CommandResult answer_text(const AppState& state, const std::vector<std::string>& args,
                          const std::function<std::string(std::string)>& shape) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  auto text = run_p4_text(connection.value(), args);
  if (!text) return CommandResult::error(text.error());
  // An empty std::function tests false, so the default leaves the text as it is. `shape` sees only
  // the text of a successful run, and its result is still quoted as a JSON string.
  if (shape) return CommandResult::json(json_string(shape(std::move(text.value()))));
  return CommandResult::json(json_string(text.value()));
}

CommandResult records_answer(const Result<std::vector<P4Record>>& records) {
  if (!records) return CommandResult::error(records.error());
  return CommandResult::json(records_to_json(records.value()));
}

CommandResult first_record_answer(const Result<std::vector<P4Record>>& records) {
  if (!records) return CommandResult::error(records.error());
  // Tested before front(), which is undefined on an empty vector.
  if (records.value().empty()) return CommandResult::json("null");
  return CommandResult::json(records.value().front().to_json());
}

CommandResult text_answer(const Result<std::string>& text) {
  if (!text) return CommandResult::error(text.error());
  return CommandResult::json(json_string(text.value()));
}

// `verb` is taken by value, so the caller's list is not extended. Files keep their order and
// duplicates, and with no files the verb comes back alone.
std::vector<std::string> verb_and_files(std::vector<std::string> verb,
                                        const std::vector<std::string>& files) {
  verb.insert(verb.end(), files.begin(), files.end());
  return verb;
}

}  // namespace keep
