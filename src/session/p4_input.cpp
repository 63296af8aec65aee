#include "session/p4_input.h"

#include <utility>

#include "core/p4_command.h"

namespace keep {

Result<ProcessOutcome> pipe_to_p4(const P4Connection& connection, std::vector<std::string> args,
                                  std::string input) {
  ProcessSpec spec = build_p4_command(connection, false);
  spec.args.insert(spec.args.end(), std::make_move_iterator(args.begin()),
                   std::make_move_iterator(args.end()));
  spec.stdin_data = std::move(input);

  std::string out;
  bool started = false;
  Result<ProcessOutcome> run = run_process_streaming(
      spec, [&](std::string_view chunk) { out.append(chunk); }, [&] { started = true; });
  // Only a p4 that never started is a start failure; a failed wait is the system's text alone.
  if (!run) return fail(started ? run.error() : "Failed to start p4: " + run.error());
  run.value().out = std::move(out);
  if (run.value().stdin_write_error != 0) {
    return fail(system_error_text(run.value().stdin_write_error));
  }
  return run;
}

}  // namespace keep
