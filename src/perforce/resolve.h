#pragma once
// Files waiting to be resolved, and resolving one of them (or all) in one of three modes.

#include <string>

#include "core/app_state.h"
#include "core/command_result.h"

namespace keep {

// The preview records of every file that waits to be resolved; an empty list when there is none.
CommandResult p4_resolve_list(const AppState& state);
// Resolves `file` ("" for every waiting file) by `mode`: "ay" yours, "at" theirs, else merge.
CommandResult p4_resolve_file(const AppState& state, const std::string& file,
                              const std::string& mode);

// The flag of a mode: exactly "ay" or "at" choose those, anything else is the automatic merge.
std::string resolve_flag(const std::string& mode);
// Whether an error of the preview only says that nothing waits ("no file", in any case).
bool says_no_file(const std::string& error);

}  // namespace keep
