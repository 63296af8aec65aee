#include <gio/gio.h>

#include <string>

#include "shell/plugins.h"
#include "shell/program_path.h"
#include "shell/shell.h"

namespace keep {

namespace {

void exit_program(MainWindow&, const nlohmann::json& args, OperationReply reply) {
  auto code = args.find("code");
  const int exit_code = code != args.end() && code->is_number_integer() ? code->get<int>() : 0;
  reply(CommandResult::json("null"));
  end_shell(exit_code);
}

// A new instance starts before the current one ends.
ShellOperation restart_program(std::string executable) {
  return [executable = std::move(executable)](MainWindow&, const nlohmann::json&,
                                              OperationReply reply) {
    if (executable.empty()) {
      reply(CommandResult::error("Could not find the program to restart"));
      return;
    }
    const char* argv[] = {executable.c_str(), nullptr};
    GError* error = nullptr;
    GSubprocess* child = g_subprocess_newv(argv, G_SUBPROCESS_FLAGS_NONE, &error);
    if (child == nullptr) {
      reply(CommandResult::error(std::string("Could not restart: ") + error->message));
      g_error_free(error);
      return;
    }
    g_object_unref(child);
    reply(CommandResult::json("null"));
    end_shell(0);
  };
}

}  // namespace

Plugin process_plugin() {
  // The program's path is read now, before an installed update can move the running file into the
  // kept previous version: a restart starts whatever is installed there now.
  return Plugin{
      .group = "process",
      .operations = {{"exit", exit_program}, {"restart", restart_program(program_path().string())}},
      .link_handler = {}};
}

}  // namespace keep
