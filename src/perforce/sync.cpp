/*
 * Runs one streamed sync below a scope and answers its output as a JSON string.
 */
#include "perforce/sync.h"

#include "core/json_text.h"
#include "core/p4_runner.h"
#include "core/paths.h"

namespace keep {

CommandResult p4_sync(const AppState& state, const std::string& scope) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  auto output = run_p4_streamed(connection.value(), {"sync", depot_wildcard(scope)}, "sync");
  if (!output) return CommandResult::error(output.error());
  // Failure has already returned, so empty output here means a successful run that had nothing to
  // print.
  if (output.value().empty()) {
    return CommandResult::json(json_string("Already up to date \u2014 nothing to sync."));
  }
  return CommandResult::json(json_string(output.value()));
}

}  // namespace keep
