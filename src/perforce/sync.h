#pragma once
// Get Latest: the workspace's files below the working folder brought to their head revisions.

#include <string>

#include "core/app_state.h"
#include "core/command_result.h"

namespace keep {

// Syncs below `scope` ("" for everything mapped) with p4-transfer progress; answers p4's lines,
// or a fixed text when there was nothing to transfer.
CommandResult p4_sync(const AppState& state, const std::string& scope);

}  // namespace keep
