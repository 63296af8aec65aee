#include "perforce/undo_change.h"

#include <algorithm>

#include "core/changelist.h"
#include "core/p4_runner.h"
#include "perforce/changelist_fill.h"
#include "perforce/run_answers.h"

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
  {
    // Spared by the cleanup of empty changelists until the undo has opened files in it.
    const FillingChangelist being_filled(number.value());
    auto undone =
        run_p4_text(connection.value(), {"undo", "-c", number.value(), "//...@=" + change});
    if (!undone) return CommandResult::error(undone.error());
  }
  return text_answer(run_p4_text(connection.value(), {"submit", "-c", number.value()}));
}

}  // namespace keep
