#pragma once
// What every command task does around its body: take the arguments, run the body, answer once.

#include <nlohmann/json.hpp>

#include "commands/command_dispatcher.h"
#include "commands/command_entry.h"
#include "core/app_state.h"
#include "core/call_asked.h"

namespace keep {

// Runs on the worker that carries the task; `respond` is called exactly once, when the body has
// ended. `asked` is when the page asked for the command (call_asked_at() in the body).
void run_command_frame(const CommandEntry& command, AppState& state, const nlohmann::json& args,
                       const Respond& respond, CallClock::time_point asked = CallClock::now());

}  // namespace keep
