#pragma once
// Read-only depot queries of the folder picker and the search dialog.

#include <string>

#include "core/app_state.h"
#include "core/command_result.h"

namespace keep {

// "//*" for the empty path, else the folder less its trailing separators followed by "/*".
std::string dirs_pattern(const std::string& path);
// Files below `scope` ("" for every depot) whose name contains the already trimmed `query`; both
// are inserted unchanged, so wildcards the user typed keep their Perforce meaning.
std::string search_pattern(const std::string& trimmed_query, const std::string& scope);

// The subfolders of one depot folder.
CommandResult p4_dirs(const AppState& state, const std::string& path);
// At most 200 files not deleted at head; a blank query runs nothing.
CommandResult p4_search_files(const AppState& state, const std::string& query,
                              const std::string& scope);

}  // namespace keep
