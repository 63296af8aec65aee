#include "commands/command_frame.h"

#include <malloc.h>

#include <exception>
#include <string>

namespace keep {

namespace {

constexpr std::size_t large_answer_size = 256 * 1024;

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
  CommandResult result = run_guarded(command, state, args);
  const bool large = result.body.size() >= large_answer_size;
  respond(std::move(result));
  // The output and records of a large answer were freed into this worker's heap, which glibc keeps
  // for itself until asked: without this the program grew by about 100 MB with every refresh of
  // 50,000 files.
  if (large) malloc_trim(0);
}

}  // namespace keep
