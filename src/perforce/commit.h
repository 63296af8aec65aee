#pragma once
// Moving opened files between the workspace's pending changelists: into a new numbered changelist
// (the local commit), into a given one, or back to the default changelist.

#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/command_result.h"

namespace keep {

// Creates a changelist with `description`, moves `files` into it, and answers its number as text.
CommandResult p4_commit(const AppState& state, const std::string& description,
                        const std::vector<std::string>& files);
// Moves `files` into changelist `change`; answers p4's text ("" without files, nothing run).
CommandResult p4_reopen_to(const AppState& state, const std::string& change,
                           const std::vector<std::string>& files);
// Moves `files` into the default changelist.
CommandResult p4_reopen_default(const AppState& state, const std::vector<std::string>& files);

}  // namespace keep
