#pragma once
// The page's 60 named commands: recognised by name, started as tasks, answered exactly once.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/app_state.h"
#include "core/command_result.h"
#include "core/worker_pool.h"

namespace keep {

struct CommandRequest {
  std::string name;
  nlohmann::json args;  // the page's argument object; unused keys are ignored
};

// Called exactly once per handled request, on a worker thread.
using Respond = std::function<void(CommandResult)>;

// What the shell (or the headless driver) owns for the life of the process.
struct CommandHost {
  AppState& state;
  WorkerPool& pool;
};

// Starts the command's task and returns true; false (nothing started) when the name is not a
// command.
bool command_dispatcher(CommandHost& host, CommandRequest request, Respond respond);

// The shell's text for a name that is not a command.
std::string command_not_found(const std::string& name);

}  // namespace keep
