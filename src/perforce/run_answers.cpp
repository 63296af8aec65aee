#include "perforce/run_answers.h"

#include "core/json_text.h"
#include "core/p4_runner.h"

namespace keep {

CommandResult answer_records(const AppState& state, const std::vector<std::string>& args) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  auto records = run_p4_json(connection.value(), args);
  if (!records) return CommandResult::error(records.error());
  return CommandResult::json(records_to_json(records.value()));
}

CommandResult answer_text(const AppState& state, const std::vector<std::string>& args,
                          const std::function<std::string(std::string)>& shape) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  auto text = run_p4_text(connection.value(), args);
  if (!text) return CommandResult::error(text.error());
  if (shape) return CommandResult::json(json_string(shape(std::move(text.value()))));
  return CommandResult::json(json_string(text.value()));
}

}  // namespace keep
