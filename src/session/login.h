#pragma once
// Signing in: with a password, or with the ticket of a saved session.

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

}  // namespace keep
