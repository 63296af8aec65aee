#pragma once
// The one way the native side starts a child process: posix_spawn, pipes drained together, child
// reaped.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"

namespace keep {

struct ProcessSpec {
  std::string program;  // a bare name is looked up on PATH only
  std::vector<std::string> args;
  std::optional<std::string> stdin_data;                       // nothing: the null device
  std::vector<std::pair<std::string, std::string>> extra_env;  // added to (or replacing in) ours
};

struct ProcessOutcome {
  std::string out;
  std::string err;
  int exit_code = 0;    // meaningful when term_signal is 0
  int term_signal = 0;  // the signal that killed the child, 0 when it exited
  // errno of a failed write to standard input (EPIPE when the child stopped reading), 0 when all
  // of stdin_data was written. The outputs are drained in full either way.
  int stdin_write_error = 0;
};

// Starts the child, feeds its standard input, collects both outputs and waits. Standard output
// past 256 MiB fails the run ("Output too large: ..."); standard error keeps its first 4 MiB.
// Start failure: "program not found" or "<strerror text> (os error N)". `on_started` runs once
// the child exists, so a caller can tell a start failure from a later one.
Result<ProcessOutcome> run_process(const ProcessSpec& spec,
                                   const std::function<void()>& on_started = {});

// As run_process, but standard output is handed to `on_stdout` chunk by chunk as it arrives
// and not collected (the same cap applies to what is handed over).
Result<ProcessOutcome> run_process_streaming(const ProcessSpec& spec,
                                             const std::function<void(std::string_view)>& on_stdout,
                                             const std::function<void()>& on_started = {});

// For the end of the program: no child starts any more ("the program is closing") and the running
// ones are killed with their process groups; the runs waiting on them reap them and fail.
void end_child_processes();

// "<strerror text> (os error N)".
std::string system_error_text(int error_number);

}  // namespace keep
