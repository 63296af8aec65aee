#include "shell/main_window.h"
#include "shell/plugins.h"

namespace keep {

namespace {

ShellOperation window_action(void (MainWindow::*action)()) {
  return [action](MainWindow& window, const nlohmann::json&, OperationReply reply) {
    (window.*action)();
    reply(CommandResult::json("null"));
  };
}

ShellOperation acknowledge() {
  return [](MainWindow&, const nlohmann::json&, OperationReply reply) {
    reply(CommandResult::json("null"));
  };
}

}  // namespace

Plugin window_operations() {
  return Plugin{.group = "window",
                .operations = {{"minimize", window_action(&MainWindow::minimize)},
                               {"toggle-maximize", window_action(&MainWindow::toggle_maximize)},
                               {"close", window_action(&MainWindow::close)},
                               {"start-dragging", window_action(&MainWindow::start_dragging)}},
                .link_handler = {}};
}

Plugin event_operations() {
  // Every event reaches the page; the page API keeps the listeners. Listening is still a shell
  // operation so that the grant list decides who may listen.
  return Plugin{.group = "event",
                .operations = {{"listen", acknowledge()}, {"unlisten", acknowledge()}},
                .link_handler = {}};
}

}  // namespace keep
