// find_uproject and find_sln: the project file and the solution of the working folder.

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "core/json_text.h"
#include "core/paths.h"
#include "core/text.h"
#include "tools/commands.h"

namespace keep {

namespace {

namespace fs = std::filesystem;

// The part after the name's last dot (not a leading one) equals `extension`, ASCII case ignored.
bool has_extension(const std::string& name, std::string_view extension) {
  const std::size_t dot = name.rfind('.');
  return dot != std::string::npos && dot != 0 &&
         equal_ignoring_ascii_case(std::string_view(name).substr(dot + 1), extension);
}

// The first entry with the extension directly in `folder`, else in one of its direct subfolders,
// each in listing order; "" when none.
std::string find_by_extension(const fs::path& folder, std::string_view extension) {
  std::vector<fs::path> subfolders;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (has_extension(it->path().filename().string(), extension)) return it->path().string();
    std::error_code unreadable;
    if (it->is_directory(unreadable)) subfolders.push_back(it->path());
  }
  for (const fs::path& subfolder : subfolders) {
    error.clear();
    for (fs::directory_iterator it(subfolder, error), end; !error && it != end;
         it.increment(error)) {
      if (has_extension(it->path().filename().string(), extension)) return it->path().string();
    }
  }
  return "";
}

CommandResult find_in_scope(const AppState& state, const std::string& scope,
                            std::string_view extension) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  const std::optional<std::string> folder = depot_to_local_dir(connection.value(), scope);
  return CommandResult::json(json_string(folder ? find_by_extension(*folder, extension) : ""));
}

}  // namespace

CommandResult find_uproject(const AppState& state, const std::string& scope) {
  return find_in_scope(state, scope, "uproject");
}

CommandResult find_sln(const AppState& state, const std::string& scope) {
  return find_in_scope(state, scope, "sln");
}

}  // namespace keep
