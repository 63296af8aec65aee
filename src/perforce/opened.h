#pragma once
// Files open in Perforce below the page's working folder.

#include <string>

#include "core/app_state.h"
#include "core/command_result.h"

namespace keep {

// Files open in the current workspace below `scope` ("" for no path restriction).
CommandResult p4_opened(const AppState& state, const std::string& scope);
// Files open in any workspace of any user below `scope`.
CommandResult p4_opened_all(const AppState& state, const std::string& scope);

}  // namespace keep
