/*
 * Both listings pass their p4 arguments to one helper, which appends any scope and answers the
 * records of a run that may be shared with the pending changelist query.
 */
#include "perforce/opened.h"

#include "core/paths.h"
#include "core/shared_json_run.h"
#include "perforce/run_answers.h"

namespace keep {

namespace {

// With {"opened", "-a"} and scope "//depot/art/", p4 gets "opened -a //depot/art/...".
CommandResult list_opened(const AppState& state, std::vector<std::string> args,
                          const std::string& scope) {
  // Taken before the connection lookup, so the time spent there does not make the request look
  // newer.
  const auto asked = call_asked_at();
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  // An empty scope means no path at all, not the whole-depot wildcard.
  if (!scope.empty()) args.push_back(depot_wildcard(scope));
  return records_answer(*SharedJsonRun(connection.value(), std::move(args), asked).records());
}

}  // namespace

CommandResult p4_opened(const AppState& state, const std::string& scope) {
  return list_opened(state, {"opened"}, scope);
}

CommandResult p4_opened_all(const AppState& state, const std::string& scope) {
  return list_opened(state, {"opened", "-a"}, scope);
}

}  // namespace keep
