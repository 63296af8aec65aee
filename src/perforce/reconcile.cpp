/*
 * Runs p4's "reconcile" on a depot path or a local one. p4_scan passes its scope on as a depot
 * wildcard without "-f", while p4_reconcile first lets reconcile_target shape the path and decide
 * on force.
 */
#include "perforce/reconcile.h"

#include <filesystem>
#include <system_error>

#include "core/paths.h"
#include "perforce/run_answers.h"

namespace keep {

namespace {

CommandResult reconcile(const AppState& state, const ReconcileTarget& target) {
  std::vector<std::string> args = {"reconcile", "-e", "-a", "-d"};
  if (target.force) args.push_back("-f");
  args.push_back(target.path);
  return answer_records(state, args);
}

std::string without_trailing(std::string text, std::string_view separators) {
  while (!text.empty() && separators.find(text.back()) != std::string_view::npos) text.pop_back();
  return text;
}

}  // namespace

ReconcileTarget reconcile_target(const std::string& path) {
  if (path.starts_with("//")) {
    if (path.ends_with("...")) return {path};
    // "//depot/a" and "//depot/a/" both become "//depot/a/...".
    return {without_trailing(path, "/") + "/..."};
  }
  std::error_code error;
  // The error_code overload does not throw; a path that cannot be examined counts as missing and
  // goes to p4 unescaped and without force.
  if (path.empty() || !std::filesystem::exists(path, error)) return {path};
  const bool force = has_wildcard_characters(path);
  if (std::filesystem::is_directory(path, error)) {
    // The root "/" is stripped to nothing and still gives "/...".
    return {escape_wildcard_characters(without_trailing(path, "/\\")) + "/...", force};
  }
  return {escape_wildcard_characters(path), force};
}

CommandResult p4_scan(const AppState& state, const std::string& scope) {
  return reconcile(state, {depot_wildcard(scope)});
}

CommandResult p4_reconcile(const AppState& state, const std::string& path) {
  return reconcile(state, reconcile_target(path));
}

}  // namespace keep
