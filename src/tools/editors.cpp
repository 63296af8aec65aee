// list_editors and the editor detection that open_in_editor shares.

#include "tools/editors.h"

#include <cstdlib>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/process.h"
#include "core/text.h"
#include "tools/commands.h"

namespace keep {

namespace {

namespace fs = std::filesystem;

// The error_code overload keeps a failed lookup from throwing; a path that cannot be examined
// counts as absent.
bool exists_on_disk(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error);
}

// An entry's executable: its command on PATH, then its install places in order.
struct Probe {
  // Looked up on PATH first, so a hit there wins over the fixed places below.
  std::string command;
  std::vector<fs::path> places;
  std::string launcher_script;  // JetBrains: "<command>.sh", searched in the install folders
};

struct Places {
  fs::path system;               // "/" in the product
  std::optional<fs::path> home;  // unset HOME: no places inside it
};

// Goes from cheap to costly: PATH, the fixed places, then folder searches for entries with a
// launcher script. The first hit is returned as a string.
std::optional<std::string> find_executable(const Probe& probe, const Places& places) {
  if (auto on_path = find_on_path(probe.command)) return on_path;
  for (const fs::path& place : probe.places)
    if (exists_on_disk(place)) return place.string();
  if (probe.launcher_script.empty()) return std::nullopt;
  // Depth 3 reaches two folder levels below opt: opt/<product>/bin/rider.sh is found, because opt
  // is searched with 3, <product> with 2 and bin with 1.
  if (auto found = find_file_recursive(places.system / "opt", probe.launcher_script, 3))
    return found;
  if (places.home) {
    // Versioned folders make the Toolbox path deeper, so this search may go five levels below
    // apps.
    const fs::path apps = *places.home / ".local/share/JetBrains/Toolbox/apps";
    if (auto found = find_file_recursive(apps, probe.launcher_script, 6)) return found;
  }
  return std::nullopt;
}

// Empty when there is no home, so callers can use the result without a check of their own.
std::vector<fs::path> in_home(const Places& places, std::initializer_list<std::string> paths) {
  std::vector<fs::path> found;
  if (places.home)
    for (const std::string& path : paths) found.push_back(*places.home / path);
  return found;
}

// The ".sh" name is what turns on the folder searches in find_executable; the snap and Toolbox
// script places are tried before them.
Probe jetbrains(const Places& places, const std::string& command) {
  std::vector<fs::path> candidates{places.system / "snap/bin" / command};
  for (fs::path& script : in_home(places, {".local/share/JetBrains/Toolbox/scripts/" + command}))
    candidates.push_back(std::move(script));
  return {command, std::move(candidates), command + ".sh"};
}

}  // namespace

std::optional<std::string> find_file_recursive(const fs::path& folder, const std::string& name,
                                               int depth) {
  std::error_code error;
  // The depth bound also ends the recursion when a linked folder leads back to one of its parents,
  // since is_directory follows links.
  if (depth <= 0 || !fs::is_directory(folder, error)) return std::nullopt;
  std::vector<fs::path> subfolders;
  // A listing error ends the loop quietly; subfolders gathered up to then are still searched.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // Kept apart from `error`, which the loop tests: one entry that cannot be examined is skipped
    // without ending the listing.
    std::error_code unreadable;
    if (it->is_regular_file(unreadable)) {
      if (equal_ignoring_ascii_case(it->path().filename().string(), name))
        return it->path().string();
    } else if (it->is_directory(unreadable)) {
      subfolders.push_back(it->path());
    }
  }
  for (const fs::path& subfolder : subfolders)
    if (auto found = find_file_recursive(subfolder, name, depth - 1)) return found;
  return std::nullopt;
}

std::vector<EditorInfo> detect_editors(const fs::path& system_root) {
  Places places{system_root, std::nullopt};
  // An empty or relative HOME is treated like an unset one, so no place is built relative to the
  // current folder.
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') places.home = home;
  const fs::path& system = places.system;

  // This order is the order of the result. The exe fields stay empty here and are filled in on a
  // copy once the executable is found.
  const std::vector<std::pair<EditorInfo, Probe>> entries = {
      {{"vscode", "VS Code", "", {}},
       {"code", {system / "usr/share/code/code", system / "snap/bin/code"}, ""}},
      {{"cursor", "Cursor", "", {}}, {"cursor", {system / "snap/bin/cursor"}, ""}},
      {{"windsurf", "Windsurf", "", {}}, {"windsurf", {system / "snap/bin/windsurf"}, ""}},
      {{"vscode-insiders", "VS Code Insiders", "", {}},
       {"code-insiders", {system / "snap/bin/code-insiders"}, ""}},
      {{"rider", "JetBrains Rider", "", {}}, jetbrains(places, "rider")},
      {{"clion", "JetBrains CLion", "", {}}, jetbrains(places, "clion")},
      {{"idea", "IntelliJ IDEA", "", {}}, jetbrains(places, "idea")},
      {{"sublime", "Sublime Text", "", {}},
       {"subl", {system / "opt/sublime_text/sublime_text", system / "snap/bin/subl"}, ""}},
      {{"zed", "Zed", "", {}}, {"zed", in_home(places, {".local/bin/zed"}), ""}},
  };
  std::vector<EditorInfo> editors;
  for (const auto& [info, probe] : entries) {
    if (auto exe = find_executable(probe, places)) {
      editors.push_back(info);
      editors.back().exe = std::move(*exe);
    }
  }
  // Added without a probe, so the list is never empty. The empty exe tells open_in_editor to use
  // the desktop's own program.
  editors.push_back({"default", "System default", "", {}});
  return editors;
}

std::string editors_json(const std::vector<EditorInfo>& editors) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const EditorInfo& editor : editors) {
    nlohmann::ordered_json entry;
    entry["id"] = editor.id;
    entry["name"] = editor.name;
    entry["exe"] = editor.exe;
    entry["args"] = editor.args;
    list.push_back(std::move(entry));
  }
  // A path on Linux need not be UTF-8; with the default handler dump would throw on such bytes,
  // here they become replacement characters.
  return list.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

CommandResult list_editors() { return CommandResult::json(editors_json(detect_editors())); }

}  // namespace keep
