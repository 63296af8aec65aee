#include "perforce/undo_change.h"

#include <algorithm>

#include "core/p4_runner.h"
#include "perforce/changelist_fill.h"
#include "perforce/run_answers.h"

namespace keep {

bool is_changelist_number(const std::string& change) {
  return !change.empty() &&
         std::all_of(change.begin(), change.end(), [](char c) { return c >= '0' && c <= '9'; });
}

namespace {

// Only a listing that worked and found nothing counts as empty.
bool holds_no_file(const P4Connection& connection, const std::string& number) {
  auto opened = run_p4_json(connection, {"opened", "-c", number});
  return opened && opened.value().empty();
}

}  // namespace

CommandResult p4_undo_change(const AppState& state, const std::string& change) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  if (!is_changelist_number(change))
    return CommandResult::error("Invalid changelist number: " + change);

  std::string number;
  {
    // Spared by the cleanup of empty changelists until the undo has opened files in it.
    FillingChangelist being_filled;
    auto created = being_filled.create(connection.value(), "Revert change " + change);
    if (!created) return CommandResult::error(created.error());
    number = std::move(created.value());
    // A failure below leaves the new changelist pending for the user to see; nothing is rolled
    // back.
    auto undone = run_p4_text(connection.value(), {"undo", "-c", number, "//...@=" + change});
    if (!undone) return CommandResult::error(undone.error());
    // An undo that opened nothing (its files already open, say) only warns; submitting would
    // answer "No files to submit." and leave an empty changelist behind.
    if (holds_no_file(connection.value(), number)) {
      (void)run_p4_text(connection.value(), {"change", "-d", number});
      return CommandResult::error(undone.value());
    }
  }
  return text_answer(run_p4_text(connection.value(), {"submit", "-c", number}));
}

}  // namespace keep
