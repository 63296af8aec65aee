#pragma once
// What every command task does around its body: take the arguments, run the body, answer once.

#include <nlohmann/json.hpp>

#include "commands/command_dispatcher.h"
#include "commands/command_entry.h"
#include "core/app_state.h"

namespace keep {

// Runs on the worker that carries the task; `respond` is called exactly once, when the body has
// ended.
void run_command_frame(const CommandEntry& command, AppState& state, const nlohmann::json& args,
                       const Respond& respond);

}  // namespace keep
