#pragma once
// The desktop shell: configured by a builder, then built from the application context into the
// window "main" with its web view, and run on the main thread.

#include <functional>
#include <memory>
#include <vector>

#include "core/app_handle.h"
#include "core/app_state.h"
#include "core/result.h"
#include "shell/app_context.h"
#include "shell/ipc_channel.h"
#include "shell/shell_operation.h"

namespace keep {

using SetupHook = std::function<void(std::shared_ptr<AppHandle>)>;

class ShellBuilder {
 public:
  ShellBuilder& plugin(Plugin plugin);
  ShellBuilder& setup(SetupHook hook);
  ShellBuilder& manage(std::unique_ptr<AppState> state);
  ShellBuilder& invoke_handler(CommandHandler handler);

  // Creates the window "main", calls the setup hook once, then runs the event loop until the
  // window closes or the page ends the program. Gives the exit code, or why the shell cannot run.
  Result<int> run(AppContext context) &&;

 private:
  std::vector<Plugin> plugins_;
  SetupHook setup_;
  std::unique_ptr<AppState> state_;
  CommandHandler handler_ = nullptr;
};

// Ends the event loop; `run` then gives `exit_code`. Main thread only.
void end_shell(int exit_code);

}  // namespace keep
