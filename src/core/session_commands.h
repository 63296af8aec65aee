#pragma once
// The session commands of the Connect screen and the workspace picker.

#include <string>

#include "core/app_state.h"
#include "core/command_result.h"

namespace keep {

// Trust check, password on p4's standard input, "info" for the root; stores the connection last.
CommandResult p4_login(AppState& state, const std::string& port, const std::string& user,
                       const std::string& password, const std::string& client);
// As p4_login, but proves the saved ticket with "login" "-s" in place of a password.
CommandResult p4_restore(AppState& state, const std::string& port, const std::string& user,
                         const std::string& client);

// The user's workspaces on a server, whether or not we are connected to it.
CommandResult p4_clients(const std::string& port, const std::string& user);
// Makes `client` the current workspace, with its root from the server's "info".
CommandResult p4_switch_client(AppState& state, const std::string& client);

// The server's "info" record for the current connection, or null.
CommandResult p4_info(const AppState& state);
// Forgets the current connection; the ticket that p4 keeps stays valid.
CommandResult p4_disconnect(AppState& state);

}  // namespace keep
