#pragma once
// The terminal panel: one free-form p4 command on the current connection.

#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/command_result.h"

namespace keep {

// Everything p4 printed (standard output, then standard error), whatever its exit code.
CommandResult p4_console(const AppState& state, const std::vector<std::string>& args);

}  // namespace keep
