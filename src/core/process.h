#pragma once
// The one way the native side starts a child process: posix_spawn, pipes drained together, child
// reaped.

#include <chrono>
#include <cstddef>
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
  // Either output past this ends the run at once: the child's process group is killed and reaped
  // and the run fails with "Output too large: ...". 0 for none, only for streaming callers that
  // hold nothing past a limit of their own.
  std::size_t max_output = std::size_t{256} << 20;
};

struct ProcessOutcome {
  std::string out;
  std::string err;
  int exit_code = 0;    // meaningful when term_signal is 0
  int term_signal = 0;  // the signal that killed the child, 0 when it exited
  // errno of a failed write to standard input (EPIPE when the child stopped reading), 0 when all
  // of stdin_data was written. The outputs are drained to their end either way.
  int stdin_write_error = 0;
};

// The absolute path a bare program name resolves to on PATH (absolute entries only), or the name
// itself when it holds a "/"; nothing when it is not found.
std::optional<std::string> find_on_path(const std::string& program);

// Starts the child, feeds its standard input, collects both outputs and waits. Output past
// spec.max_output ends the run; standard error keeps its first 4 MiB.
// Start failure: "program not found" or "<strerror text> (os error N)". `on_started` runs once
// the child exists, so a caller can tell a start failure from a later one.
Result<ProcessOutcome> run_process(const ProcessSpec& spec,
                                   const std::function<void()>& on_started = {});

// As run_process, but standard output is handed to `on_stdout` chunk by chunk as it arrives and
// not collected; so is standard error to `on_stderr` when that is given. The chunk that passes
// spec.max_output is still handed over before the run ends, so that a caller can tell.
Result<ProcessOutcome> run_process_streaming(
    const ProcessSpec& spec, const std::function<void(std::string_view)>& on_stdout,
    const std::function<void()>& on_started = {},
    const std::function<void(std::string_view)>& on_stderr = {});

// For the end of the program: no child starts any more ("the program is closing") and the running
// ones are killed with their process groups; the runs waiting on them reap them and fail.
void end_child_processes();

// A program started for the user: it keeps our standard handles, runs in a session of its own and
// outlives the command; a background reaper collects its exit. Start failures as run_process.
Status start_detached(const ProcessSpec& spec);

enum class LimitedRunEnd { exited, timed_out };

// Runs the child with every standard handle on the null device (stdin_data is not used) and waits
// at most `limit`. A child still running then is ended with its whole process group and reaped.
// `on_started` runs once the child exists, so a caller can tell a start failure from a later one.
Result<LimitedRunEnd> run_with_time_limit(const ProcessSpec& spec, std::chrono::milliseconds limit,
                                          const std::function<void()>& on_started = {});

// "<strerror text> (os error N)".
std::string system_error_text(int error_number);

}  // namespace keep
