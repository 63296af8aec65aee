#include "perforce/opened.h"

#include "core/p4_runner.h"
#include "core/paths.h"

namespace keep {

namespace {

CommandResult list_opened(const AppState& state, std::vector<std::string> args,
                          const std::string& scope) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  // An empty scope means no path at all, not the whole-depot wildcard.
  if (!scope.empty()) args.push_back(depot_wildcard(scope));
  auto records = run_p4_json(connection.value(), args);
  if (!records) return CommandResult::error(records.error());
  return CommandResult::json(records_to_json(records.value()));
}

}  // namespace

CommandResult p4_opened(const AppState& state, const std::string& scope) {
  return list_opened(state, {"opened"}, scope);
}

CommandResult p4_opened_all(const AppState& state, const std::string& scope) {
  return list_opened(state, {"opened", "-a"}, scope);
}

}  // namespace keep
