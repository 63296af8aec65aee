// launch_file: a workspace file opened with the desktop's own program (the Unreal project, say).

#include "core/paths.h"
#include "tools/commands.h"
#include "tools/user_programs.h"

namespace keep {

CommandResult launch_file(const AppState& state, const std::string& path) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  // The checked, canonical path is the one opened, so a link cannot lead outside afterwards.
  auto checked = ensure_in_workspace(connection.value(), path);
  if (!checked) return CommandResult::error(checked.error());
  const Status opened = open_with_default_program(checked.value().string());
  if (!opened) return CommandResult::error("Could not launch: " + opened.error());
  return CommandResult::json("null");
}

}  // namespace keep
