// open_in_explorer: a folder in the file manager, or a file shown selected in its folder.

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "core/paths.h"
#include "core/process.h"
#include "tools/commands.h"
#include "tools/user_programs.h"

namespace keep {

namespace {

// A file URI: every byte but the unreserved ones and "/" percent-encoded, so that no comma can
// split dbus-send's array.
std::string file_uri(const std::string& path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : path) {
    const bool unreserved =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (unreserved || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}

// The file manager's ShowItems call selects the file; without a file manager answering it, its
// folder opens.
Status show_file(const std::string& path) {
  ProcessSpec spec;
  spec.program = "dbus-send";
  spec.args = {"--session",
               "--print-reply",
               "--reply-timeout=5000",
               "--dest=org.freedesktop.FileManager1",
               "/org/freedesktop/FileManager1",
               "org.freedesktop.FileManager1.ShowItems",
               "array:string:" + file_uri(path),
               "string:"};
  auto shown = run_process(spec);
  if (shown && shown.value().exit_code == 0 && shown.value().term_signal == 0) return ok_status();
  return open_with_default_program(std::filesystem::path(path).parent_path().string());
}

}  // namespace

CommandResult open_in_explorer(const AppState& state, const std::string& target) {
  std::string local = target;
  if (target.starts_with("//")) {
    auto connection = get_connection(state);
    if (!connection) return CommandResult::error(connection.error());
    auto folder = depot_to_local_dir_checked(connection.value(), target);
    if (!folder) return CommandResult::error(folder.error());
    if (!folder.value()) return CommandResult::error("Could not resolve the local path");
    local = *folder.value();
  }
  // What opens is the path the check resolved: "link/.." is the link target's parent, as the
  // file system sees it, not the folder holding the link.
  struct stat info {};
  std::error_code error;
  const std::filesystem::path resolved =
      local.empty() ? std::filesystem::path() : std::filesystem::canonical(local, error);
  if (local.empty() || error || stat(resolved.c_str(), &info) != 0)
    return CommandResult::error("Path not synced to disk yet: " + local);
  const Status opened = S_ISDIR(info.st_mode) ? open_with_default_program(resolved.string())
                                              : show_file(resolved.string());
  if (!opened) return CommandResult::error("Could not open Explorer: " + opened.error());
  return CommandResult::json("null");
}

}  // namespace keep
