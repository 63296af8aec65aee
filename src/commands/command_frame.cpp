#include "commands/command_frame.h"

#include <exception>
#include <string>

namespace keep {

namespace {

// A body that throws is a fault, but the page's call must still be answered rather than hang.
CommandResult run_guarded(const CommandEntry& command, AppState& state,
                          const nlohmann::json& args) {
  try {
    return command.run(state, args);
  } catch (const std::exception& error) {
    return CommandResult::error(error.what());
  } catch (...) {
    return CommandResult::error("Command " + std::string(command.name) + " failed");
  }
}

}  // namespace

void run_command_frame(const CommandEntry& command, AppState& state, const nlohmann::json& args,
                       const Respond& respond) {
  respond(run_guarded(command, state, args));
}

}  // namespace keep
