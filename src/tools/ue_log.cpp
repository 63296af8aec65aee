// ue_log: the end of the newest Unreal editor log of a project, decoded.

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/json_text.h"
#include "core/p4_command.h"
#include "core/paths.h"
#include "core/process.h"
#include "core/text_decoding.h"
#include "tools/commands.h"
#include "tools/file_reading.h"

namespace keep {

namespace {

namespace fs = std::filesystem;

// The extension "log" exactly, after the name's last dot, that dot not being its first character.
bool is_log_name(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot != std::string::npos && dot != 0 &&
         name.compare(dot + 1, std::string::npos, "log") == 0;
}

// A tail that starts inside a UTF-8 character loses those continuation bytes, but only when what
// follows them is UTF-8, so text in another encoding keeps its letters.
std::string_view without_broken_first_character(std::string_view tail) {
  std::size_t continuation = 0;
  while (continuation < 3 && continuation < tail.size() &&
         (static_cast<unsigned char>(tail[continuation]) & 0xC0) == 0x80)
    ++continuation;
  if (continuation > 0 && is_valid_utf8(tail.substr(continuation)))
    tail.remove_prefix(continuation);
  return tail;
}

// The last `count` bytes of the file as it is now; the rest of it is never read.
Result<std::string> read_tail(const P4Connection& connection, const fs::path& path,
                              std::uint64_t count) {
  auto file = open_workspace_file(connection, path.string());
  if (!file) return file.failure();
  auto size = file.value().size();
  if (!size) return size.failure();
  const std::uint64_t start = size.value() - std::min(count, size.value());
  return file.value().read_at(start, size.value() - start);
}

}  // namespace

CommandResult ue_log(const AppState& state, const std::string& uproject, std::uint64_t tail_bytes) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  // The project folder is that of the canonical path checked, so the logs read are those of the
  // file the check let through.
  auto checked = ensure_in_workspace(connection.value(), uproject);
  if (!checked) return CommandResult::error(checked.error());
  const fs::path& project_file = checked.value();
  if (!project_file.has_relative_path()) return CommandResult::error("bad uproject path");

  const fs::path logs = project_file.parent_path() / "Saved" / "Logs";
  std::error_code error;
  if (!fs::is_directory(logs, error)) return CommandResult::json("\"\"");
  fs::directory_iterator listing(logs, error);
  if (error) return CommandResult::error(system_error_text(error.value()));

  std::optional<fs::path> newest;
  fs::file_time_type newest_time;
  for (; listing != fs::directory_iterator(); listing.increment(error)) {
    if (error) break;
    const std::string name = listing->path().filename().string();
    if (!is_log_name(name)) continue;
    std::error_code unreadable;
    const fs::file_time_type written = listing->last_write_time(unreadable);
    if (unreadable) continue;
    if (!newest || written > newest_time) {
      newest = listing->path();
      newest_time = written;
    }
  }
  if (!newest) return CommandResult::json("\"\"");

  auto tail = read_tail(connection.value(), *newest, tail_bytes);
  if (!tail) return CommandResult::error(tail.error());
  return CommandResult::json(
      json_string(decode_output(without_broken_first_character(tail.value()))));
}

}  // namespace keep
