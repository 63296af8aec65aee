#include "commands/command_dispatcher.h"

#include <utility>

#include "commands/command_frame.h"
#include "commands/command_table.h"

namespace keep {

bool command_dispatcher(CommandHost& host, CommandRequest request, Respond respond) {
  const CommandEntry* command = find_command(request.name);
  if (command == nullptr) return false;
  // The table lives for the whole process and the host outlives every task, so the task holds
  // plain references; nothing waits for it and nothing can cancel it.
  host.pool.submit(
      [command, &state = host.state, args = std::move(request.args), respond = std::move(respond),
       asked = CallClock::now()] { run_command_frame(*command, state, args, respond, asked); });
  return true;
}

std::string command_not_found(const std::string& name) { return "Command " + name + " not found"; }

}  // namespace keep
