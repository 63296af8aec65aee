// open_in_editor: a workspace file in the chosen code editor, or with the desktop's own program.

#include <sys/stat.h>

#include <algorithm>

#include "core/paths.h"
#include "core/process.h"
#include "tools/commands.h"
#include "tools/editors.h"
#include "tools/user_programs.h"

namespace keep {

// The caller's `editor` is just an id to select by; the program started comes from a fresh
// detection. Success answers JSON null.
CommandResult open_in_editor(const AppState& state, const std::string& depot,
                             const std::string& editor) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  auto path = depot_file_to_local(connection.value(), depot);
  if (!path) return CommandResult::error(path.error());
  struct stat info {};
  // stat follows links, so a link whose target is missing also counts as not on disk.
  if (stat(path.value().c_str(), &info) != 0)
    return CommandResult::error("File is not on disk yet (not synced): " + path.value());

  // An id that detection no longer produces falls back to the desktop's own program.
  const std::vector<EditorInfo> editors = detect_editors();
  const auto with_id = [&](const std::string& id) {
    return std::find_if(editors.begin(), editors.end(),
                        [&](const EditorInfo& entry) { return entry.id == id; });
  };
  // The iterators point into `editors`, which must stay unchanged while `chosen` is used.
  auto chosen = with_id(editor);
  if (chosen == editors.end()) chosen = with_id("default");
  if (chosen == editors.end()) return CommandResult::error("No editor available");

  // An empty exe marks the "default" entry, whether it was asked for or fallen back to.
  if (chosen->exe.empty()) {
    const Status opened = open_with_default_program(path.value());
    if (!opened) return CommandResult::error("Could not launch: " + opened.error());
    return CommandResult::json("null");
  }
  ProcessSpec spec;
  spec.program = chosen->exe;
  spec.args = chosen->args;
  // The file goes last, after the entry's own arguments.
  spec.args.push_back(path.value());
  const Status started = start_detached(spec);
  if (!started)
    return CommandResult::error("Could not open in " + chosen->name + ": " + started.error());
  return CommandResult::json("null");
}

}  // namespace keep
