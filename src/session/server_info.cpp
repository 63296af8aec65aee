#include "session/server_info.h"
#include "core/p4_runner.h"
#include "session/info_record.h"

namespace keep {

CommandResult p4_info(const AppState& state) {
  Result<P4Connection> connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  Result<std::vector<P4Record>> info = run_p4_json(connection.value(), {"info"});
  if (!info) return CommandResult::error(info.error());
  return CommandResult::json(first_record_json(info.value()));
}

CommandResult p4_disconnect(AppState& state) {
  // No logout: the ticket that p4 keeps stays valid for the next restore.
  state.replace(P4Connection{});
  return CommandResult::json("null");
}

}  // namespace keep
