#pragma once
// The workspace picker: listing a user's workspaces and switching to one.

#include <string>

#include "core/app_state.h"
#include "core/command_result.h"

namespace keep {

// The user's workspaces on a server, whether or not we are connected to it.
CommandResult p4_clients(const std::string& port, const std::string& user);
// Makes `client` the current workspace, with its root from the server's "info".
CommandResult p4_switch_client(AppState& state, const std::string& client);

}  // namespace keep
