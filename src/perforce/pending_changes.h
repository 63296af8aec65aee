#pragma once
// The user's numbered pending changelists (empty ones deleted on the way), one changelist's
// summary, and the newest submitted changelist under a folder.

#include <string>

#include "core/app_state.h"
#include "core/command_result.h"

namespace keep {

// Pending changelists of the current user and workspace that hold open or shelved files.
CommandResult p4_changes(const AppState& state);
// The summary record of changelist `change`, or null.
CommandResult p4_describe(const AppState& state, const std::string& change);
// The newest submitted changelist below `scope` ("" for the whole depot), or null.
CommandResult p4_latest_change(const AppState& state, const std::string& scope);

}  // namespace keep
