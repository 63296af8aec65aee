/*
 * Lists a user's workspaces over a temporary connection, and switches the current connection to
 * another workspace. Switching tries the new client on a copy first, so the shared state changes
 * only after the server has answered.
 */
#include <utility>

#include "core/p4_runner.h"
#include "session/info_record.h"
#include "session/server_trust.h"
#include "session/workspaces.h"

namespace keep {

CommandResult p4_clients(const std::string& port, const std::string& user) {
  // Comes before the listing, so a changed fingerprint stops it before the user's name is sent.
  if (auto warning = check_server_trust(port)) return CommandResult::error(std::move(*warning));
  const P4Connection connection{.port = port, .user = user, .client = "", .root = ""};
  Result<std::vector<P4Record>> clients = run_p4_json(connection, {"clients", "-u", user});
  if (!clients) return CommandResult::error(clients.error());
  return CommandResult::json(records_to_json(clients.value()));
}

CommandResult p4_switch_client(AppState& state, const std::string& client) {
  // The generation is read before the copy, so a writer in between makes the store below refuse.
  const std::uint64_t generation = state.generation();
  Result<P4Connection> current = get_connection(state);
  if (!current) return CommandResult::error(current.error());

  P4Connection connection = std::move(current.value());
  connection.client = client;
  Result<std::vector<P4Record>> info = run_p4_json(connection, {"info"});
  if (!info) return CommandResult::error(info.error());

  // Client and root are stored together. If another writer replaced the connection while "info"
  // ran, its connection stays and this switch answers an error.
  if (!state.set_client_if_generation(generation, client, workspace_root(info.value()))) {
    return CommandResult::error("Connection changed while switching workspace");
  }
  return CommandResult::json(first_record_json(info.value()));
}

}  // namespace keep
