#include "commands/command_frame.h"

#include <exception>
#include <string>

#include "core/heap_return.h"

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
                       const Respond& respond, CallClock::time_point asked) {
  CommandResult result = [&] {
    const CallAskedAt stamp(asked);
    return run_guarded(command, state, args);
  }();
  note_data_held(result.body.size());
  respond(std::move(result));
  // Without this the program grew by about 100 MB with every refresh of 50,000 files: the output,
  // records and answer of a large run were freed into this worker's heap and kept there.
  return_freed_memory_after_large_data();
}

}  // namespace keep
