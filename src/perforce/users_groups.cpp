/*
 * Each listing is a single p4 command whose arguments go to answer_records, which makes the
 * answer.
 */
#include "perforce/users_groups.h"

#include "perforce/run_answers.h"

namespace keep {

CommandResult p4_users(const AppState& state) { return answer_records(state, {"users"}); }

CommandResult p4_groups(const AppState& state, const std::string& user) {
  // Without a user, "-u" must go too, since it needs a value.
  if (user.empty()) return answer_records(state, {"groups"});
  return answer_records(state, {"groups", "-u", user});
}

CommandResult p4_depots(const AppState& state) { return answer_records(state, {"depots"}); }

}  // namespace keep
