#include "shell/plugins.h"

namespace keep {

namespace {

// Updates are not offered by this build yet: every operation answers the same refusal, which the
// update card treats as "no update".
ShellOperation not_available() {
  return [](MainWindow&, const nlohmann::json&, OperationReply reply) {
    reply(CommandResult::error("Updater not available"));
  };
}

}  // namespace

Plugin updater_plugin(const config::UpdaterSettings&) {
  return Plugin{.group = "updater",
                .operations = {{"check", not_available()},
                               {"download", not_available()},
                               {"install", not_available()},
                               {"download-and-install", not_available()}},
                .link_handler = {}};
}

}  // namespace keep
