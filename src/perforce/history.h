#pragma once
// The History tab's list of submitted changelists.

#include <string>

#include "core/app_state.h"
#include "core/command_result.h"

namespace keep {

// At most 50 submitted changelists touching `path` ("" for every depot), newest first.
CommandResult p4_history(const AppState& state, const std::string& path);

}  // namespace keep
