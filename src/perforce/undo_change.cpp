#include "perforce/undo_change.h"

#include <algorithm>

#include "core/changelist.h"
#include "core/json_text.h"
#include "core/p4_runner.h"

namespace keep {

bool is_changelist_number(const std::string& change) {
  return !change.empty() &&
         std::all_of(change.begin(), change.end(), [](char c) { return c >= '0' && c <= '9'; });
}

CommandResult p4_undo_change(const AppState& state, const std::string& change) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  if (!is_changelist_number(change))
    return CommandResult::error("Invalid changelist number: " + change);

  auto number = create_changelist(connection.value(), "Revert change " + change);
  if (!number) return CommandResult::error(number.error());
  // A failure below leaves the new changelist pending for the user to see; nothing is rolled back.
  auto undone = run_p4_text(connection.value(), {"undo", "-c", number.value(), "//...@=" + change});
  if (!undone) return CommandResult::error(undone.error());
  auto submitted = run_p4_text(connection.value(), {"submit", "-c", number.value()});
  if (!submitted) return CommandResult::error(submitted.error());
  return CommandResult::json(json_string(submitted.value()));
}

}  // namespace keep
