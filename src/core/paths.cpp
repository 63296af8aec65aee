/*
 * Translates between depot paths, local paths and p4 arguments, and checks that local paths stay
 * within the workspace. Depot lookups run "where" and use the first record alone. The workspace
 * checks compare canonical paths, so symbolic links and ".." are resolved before anything is
 * judged; restoring a missing file builds on that same check, before and after its folder is made.
 */
#include "core/paths.h"

#include <system_error>

#include "core/p4_runner.h"
#include "core/process.h"

namespace keep {

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

// p4's revision and wildcard characters, and how a name writes each of them.
constexpr std::string_view kWildcardCharacters = "@#%*";
// In the order of kWildcardCharacters: the position found there is the index here, so both must
// change together.
constexpr std::string_view kWildcardEscapes[] = {"%40", "%23", "%25", "%2A"};

// A local path from "where" ends in "/..." (or "\..."): that wildcard goes, then trailing
// separators, but never dots of a folder name and never a lone root "/".
std::string local_folder_of_where_path(std::string path) {
  // The separator before the dots is required: "/ws/a/..." becomes "/ws/a/" and then "/ws/a",
  // while "/ws/v1..." keeps its dots. The size test keeps the index in range.
  if (path.size() >= 4 && path.ends_with("...") && is_separator(path[path.size() - 4])) {
    path.resize(path.size() - 3);
  }
  while (path.size() > 1 && is_separator(path.back())) path.pop_back();
  return path;
}

}  // namespace

// One pass over the input, so a "%" written by an escape is not escaped again: "a#1%" becomes
// "a%231%25".
std::string escape_wildcard_characters(std::string_view name) {
  std::string escaped;
  for (char c : name) {
    const std::size_t at = kWildcardCharacters.find(c);
    if (at == std::string_view::npos) {
      escaped += c;
    } else {
      escaped += kWildcardEscapes[at];
    }
  }
  return escaped;
}

bool has_wildcard_characters(std::string_view name) {
  return name.find_first_of(kWildcardCharacters) != std::string_view::npos;
}

std::string file_argument(const std::string& path) {
  std::error_code error;
  // The error code form does not throw; a path that cannot be examined counts as not existing and
  // goes through unchanged.
  if (path.starts_with("//") || path.empty() || !std::filesystem::exists(path, error)) return path;
  return escape_wildcard_characters(path);
}

std::string depot_wildcard(const std::string& scope) {
  if (scope.empty()) return "//...";
  std::string wildcard = scope;
  while (!wildcard.empty() && is_separator(wildcard.back())) wildcard.pop_back();
  return wildcard + "/...";
}

// Folds a failed run and a missing mapping into the same empty result; callers who need the error
// text use the checked form.
std::optional<std::string> depot_to_local_dir(const P4Connection& connection,
                                              const std::string& depot) {
  if (depot.empty()) return std::nullopt;
  auto folder = depot_to_local_dir_checked(connection, depot);
  if (!folder) return std::nullopt;
  return folder.value();
}

Result<std::optional<std::string>> depot_to_local_dir_checked(const P4Connection& connection,
                                                              const std::string& depot) {
  std::string wildcard = depot;
  // Accepts a folder with or without its wildcard: "//depot/a", "//depot/a/" and "//depot/a/..."
  // all ask for "//depot/a/...".
  while (!wildcard.empty() && (wildcard.back() == '.' || wildcard.back() == '/'))
    wildcard.pop_back();
  wildcard += "/...";
  auto records = run_p4_json(connection, {"where", wildcard});
  if (!records) return records.failure();
  if (records.value().empty()) return std::optional<std::string>();
  const std::string* path = records.value().front().text("path");
  if (!path) return std::optional<std::string>();
  return std::optional<std::string>(local_folder_of_where_path(*path));
}

Result<std::string> depot_file_to_local(const P4Connection& connection, const std::string& depot) {
  auto records = run_p4_json(connection, {"where", depot});
  if (!records) return records.failure();
  if (records.value().empty()) return fail("Could not resolve the file path");
  const std::string* path = records.value().front().text("path");
  if (!path) return fail("Could not resolve the file path");
  return *path;
}

Result<std::filesystem::path> ensure_in_workspace(const P4Connection& connection,
                                                  const std::string& path) {
  if (connection.root.empty()) return fail("No workspace root known for this connection");
  std::error_code error;
  const std::filesystem::path root = std::filesystem::canonical(connection.root, error);
  if (error) return fail("Workspace root not accessible: " + system_error_text(error.value()));
  std::filesystem::path resolved = std::filesystem::canonical(path, error);
  if (error) return fail("File not found: " + system_error_text(error.value()));

  // Compared component by component, not as text: with root "/ws/a", the path "/ws/ab/f" shares
  // the prefix but fails at "ab". The root itself passes.
  auto inside = resolved.begin();
  for (const auto& component : root) {
    if (inside == resolved.end() || *inside != component)
      return fail("Path is outside the workspace");
    ++inside;
  }
  return resolved;
}

Result<std::filesystem::path> restore_place_in_workspace(const P4Connection& connection,
                                                         const std::string& path) {
  const std::filesystem::path file(path);
  std::error_code error;
  // The link itself is examined, not its target, so a dangling link counts as present and goes to
  // the full check, where resolving it fails.
  if (std::filesystem::symlink_status(file, error).type() != std::filesystem::file_type::not_found)
    return ensure_in_workspace(connection, path);
  std::filesystem::path existing = file.parent_path();
  while (existing.has_relative_path() && std::filesystem::symlink_status(existing, error).type() ==
                                             std::filesystem::file_type::not_found)
    existing = existing.parent_path();
  // Checked before any folder is made, so that a path outside the workspace leaves nothing behind
  // on disk.
  auto inside = ensure_in_workspace(connection, existing.string());
  if (!inside) return inside.failure();
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) return fail("Could not create the folder: " + system_error_text(error.value()));
  // Checked again once made: nothing below the existing folder may lead out of the workspace.
  auto folder = ensure_in_workspace(connection, file.parent_path().string());
  if (!folder) return folder.failure();
  // The file does not exist yet and cannot be made canonical itself, so its name is joined to the
  // canonical folder.
  return folder.value() / file.filename();
}

}  // namespace keep
