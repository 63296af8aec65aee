#pragma once
// Turning the page's paths into what p4 and the file system need.

#include <filesystem>
#include <optional>
#include <string>

#include "core/app_state.h"
#include "core/result.h"

namespace keep {

// "" → "//..."; otherwise trailing "/" and "\" removed and "/..." appended.
std::string depot_wildcard(const std::string& scope);

// A local file's name as a p4 file argument: "@", "#", "%" and "*" would start a revision or be
// wildcards there, so they are written "%40", "%23", "%25" and "%2A".
std::string escape_wildcard_characters(std::string_view name);
bool has_wildcard_characters(std::string_view name);
// A file argument naming one file: a depot path as it is; the path of an existing local file with
// its wildcard characters escaped; anything else unchanged, for p4 to judge.
std::string file_argument(const std::string& path);

// The local folder of a depot folder via "where", or nothing.
std::optional<std::string> depot_to_local_dir(const P4Connection& connection,
                                              const std::string& depot);

// The same, telling a failed "where" run (its error text) from one that names no local path.
Result<std::optional<std::string>> depot_to_local_dir_checked(const P4Connection& connection,
                                                              const std::string& depot);

// The local path of a depot file in the current workspace: the `path` of the first record of
// "where"; the runner's error, or "Could not resolve the file path" when no text path comes back.
Result<std::string> depot_file_to_local(const P4Connection& connection, const std::string& depot);

// The canonical path when `path` lies inside the workspace root; the check's error text otherwise.
Result<std::filesystem::path> ensure_in_workspace(const P4Connection& connection,
                                                  const std::string& path);

// Where a file deleted on disk is written back: as ensure_in_workspace while the file exists;
// otherwise its folder, made when missing below the nearest existing one, which must lie inside
// the workspace.
Result<std::filesystem::path> restore_place_in_workspace(const P4Connection& connection,
                                                         const std::string& path);

}  // namespace keep
