// open_in_editor: a workspace file in the chosen code editor, or with the desktop's own program.

#include <sys/stat.h>

#include <algorithm>

#include "core/p4_runner.h"
#include "core/process.h"
#include "tools/commands.h"
#include "tools/editors.h"
#include "tools/user_programs.h"

namespace keep {

CommandResult open_in_editor(const AppState& state, const std::string& depot,
                             const std::string& editor) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  auto records = run_p4_json(connection.value(), {"where", depot});
  if (!records) return CommandResult::error(records.error());
  const std::string* path =
      records.value().empty() ? nullptr : records.value().front().text("path");
  if (path == nullptr) return CommandResult::error("Could not resolve the file path");
  struct stat info {};
  if (stat(path->c_str(), &info) != 0)
    return CommandResult::error("File is not on disk yet (not synced): " + *path);

  // An id that detection no longer produces falls back to the desktop's own program.
  const std::vector<EditorInfo> editors = detect_editors();
  const auto with_id = [&](const std::string& id) {
    return std::find_if(editors.begin(), editors.end(),
                        [&](const EditorInfo& entry) { return entry.id == id; });
  };
  auto chosen = with_id(editor);
  if (chosen == editors.end()) chosen = with_id("default");
  if (chosen == editors.end()) return CommandResult::error("No editor available");

  if (chosen->exe.empty()) {
    const Status opened = open_with_default_program(*path);
    if (!opened) return CommandResult::error("Could not launch: " + opened.error());
    return CommandResult::json("null");
  }
  ProcessSpec spec;
  spec.program = chosen->exe;
  spec.args = chosen->args;
  spec.args.push_back(*path);
  const Status started = start_detached(spec);
  if (!started)
    return CommandResult::error("Could not open in " + chosen->name + ": " + started.error());
  return CommandResult::json("null");
}

}  // namespace keep
