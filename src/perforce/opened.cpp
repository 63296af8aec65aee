#include "perforce/opened.h"

#include "core/paths.h"
#include "perforce/run_answers.h"

namespace keep {

namespace {

CommandResult list_opened(const AppState& state, std::vector<std::string> args,
                          const std::string& scope) {
  // An empty scope means no path at all, not the whole-depot wildcard.
  if (!scope.empty()) args.push_back(depot_wildcard(scope));
  return answer_records(state, args);
}

}  // namespace

CommandResult p4_opened(const AppState& state, const std::string& scope) {
  return list_opened(state, {"opened"}, scope);
}

CommandResult p4_opened_all(const AppState& state, const std::string& scope) {
  return list_opened(state, {"opened", "-a"}, scope);
}

}  // namespace keep
