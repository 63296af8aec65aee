#include "perforce/reconcile.h"

#include <filesystem>
#include <system_error>

#include "core/paths.h"
#include "perforce/run_answers.h"

namespace keep {

namespace {

CommandResult reconcile(const AppState& state, const std::string& target) {
  return answer_records(state, {"reconcile", "-e", "-a", "-d", target});
}

std::string without_trailing(std::string text, std::string_view separators) {
  while (!text.empty() && separators.find(text.back()) != std::string_view::npos) text.pop_back();
  return text;
}

}  // namespace

std::string reconcile_target(const std::string& path) {
  if (path.starts_with("//")) {
    if (path.ends_with("...")) return path;
    return without_trailing(path, "/") + "/...";
  }
  std::error_code error;
  if (!path.empty() && std::filesystem::is_directory(path, error)) {
    return without_trailing(path, "/\\") + "/...";
  }
  return path;
}

CommandResult p4_scan(const AppState& state, const std::string& scope) {
  return reconcile(state, depot_wildcard(scope));
}

CommandResult p4_reconcile(const AppState& state, const std::string& path) {
  return reconcile(state, reconcile_target(path));
}

}  // namespace keep
