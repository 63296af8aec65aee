#include "perforce/pending_changes.h"

#include <unordered_set>

#include "core/p4_runner.h"
#include "core/paths.h"
#include "core/shared_json_run.h"
#include "perforce/changelist_fill.h"
#include "perforce/run_answers.h"

namespace keep {

namespace {

// Numbers of the changelists that hold files open in the workspace; none when "opened" failed.
// The page lists the workspace's opened files at the same moment: their run serves both.
std::unordered_set<std::string> changes_with_open_files(const P4Connection& connection,
                                                        CallClock::time_point asked) {
  std::unordered_set<std::string> numbers;
  const SharedRecords opened = SharedJsonRun(connection, {"opened"}, asked).records();
  if (!opened->ok()) return numbers;
  for (const P4Record& record : opened->value()) {
    if (const std::string* change = record.text("change")) numbers.insert(*change);
  }
  return numbers;
}

bool has_shelved_files(const P4Connection& connection, const std::string& number) {
  auto described = run_p4_json(connection, {"describe", "-s", "-S", number});
  return described && !described.value().empty() && described.value().front().has("depotFile0");
}

}  // namespace

CommandResult p4_changes(const AppState& state) {
  const auto asked = call_asked_at();
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  const P4Connection& on = connection.value();
  // Whole descriptions: without "-l" the server cuts them after 31 characters.
  auto changes =
      run_p4_json(on, {"changes", "-l", "-s", "pending", "-u", on.user, "-c", on.client});
  if (!changes) return CommandResult::error(changes.error());
  const std::unordered_set<std::string> open = changes_with_open_files(on, asked);

  std::vector<P4Record> kept;
  for (const P4Record& record : changes.value()) {
    const std::string* number = record.text("change");
    if (number == nullptr || number->empty()) continue;
    // A changelist that another command of ours is about to fill only looks empty.
    if (open.contains(*number) || is_being_filled(*number) || has_shelved_files(on, *number)) {
      kept.push_back(record);
      continue;
    }
    // p4 refuses to delete a changelist that still holds files; that refusal is no concern here.
    (void)run_p4_text(on, {"change", "-d", *number});
  }
  return records_answer(std::move(kept));
}

CommandResult p4_describe(const AppState& state, const std::string& change) {
  return answer_first_record(state, {"describe", "-s", change});
}

CommandResult p4_latest_change(const AppState& state, const std::string& scope) {
  return answer_first_record(state,
                             {"changes", "-s", "submitted", "-m", "1", depot_wildcard(scope)});
}

}  // namespace keep
