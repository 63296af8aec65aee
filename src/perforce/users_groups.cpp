#include "perforce/users_groups.h"

#include "perforce/p4_answers.h"

namespace keep {

CommandResult p4_users(const AppState& state) { return json_command(state, {"users"}); }

CommandResult p4_groups(const AppState& state, const std::string& user) {
  if (user.empty()) return json_command(state, {"groups"});
  return json_command(state, {"groups", "-u", user});
}

CommandResult p4_depots(const AppState& state) { return json_command(state, {"depots"}); }

}  // namespace keep
