// keep-invoke: runs commands through the desktop program's dispatcher and command frame, one after
// another, and prints each event and answer as one JSON line. A test and benchmark tool.

#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "commands/command_dispatcher.h"
#include "core/app_handle.h"
#include "core/worker_pool.h"
#include "invocation.h"
#include "invoke_output.h"

namespace {

constexpr int usage_error = 2;

void print_line(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Dispatches one call and waits for its answer, so calls never overlap.
void run_request(keep::CommandHost& host, keep::InvokeOutput& output,
                 keep::CommandRequest request) {
  const std::string name = request.name;
  // Shared with the worker, which may still be inside set_value when the wait here returns.
  auto answered = std::make_shared<std::promise<void>>();
  std::future<void> done = answered->get_future();
  const bool started = keep::command_dispatcher(
      host, std::move(request), [&output, answered, name](keep::CommandResult result) {
        output.answer(name, result);
        answered->set_value();
      });
  if (!started) {
    output.answer(name, keep::CommandResult::error(keep::command_not_found(name)));
    return;
  }
  done.wait();
}

}  // namespace

int main(int argc, char** argv) {
  keep::Result<keep::Invocation> invocation =
      keep::parse_invocation(std::vector<std::string>(argv + 1, argv + argc));
  if (!invocation) {
    std::fprintf(stderr, "keep-invoke: %s\n%s\n", invocation.error().c_str(),
                 std::string(keep::invocation_usage).c_str());
    return usage_error;
  }

  keep::AppState state;
  if (invocation.value().connection) state.replace(*invocation.value().connection);
  auto output = std::make_shared<keep::InvokeOutput>(print_line);
  keep::store_app_handle(output);
  keep::WorkerPool pool;
  keep::CommandHost host{state, pool};

  for (keep::CommandRequest& request : invocation.value().requests) {
    run_request(host, *output, std::move(request));
  }
  return 0;
}
