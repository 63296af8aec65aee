#pragma once
// Listings of the People and Roles dialog: users, groups and depots of the server.

#include <string>

#include "core/app_state.h"
#include "core/command_result.h"

namespace keep {

CommandResult p4_users(const AppState& state);
// Every group, or with a `user` the groups that have that user as a member.
CommandResult p4_groups(const AppState& state, const std::string& user);
CommandResult p4_depots(const AppState& state);

}  // namespace keep
