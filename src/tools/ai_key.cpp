// read_ai_key and save_ai_key. The key is never logged; its file is 0600 in a 0700 folder.

#include "tools/ai_key.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "app_config.h"
#include "core/app_handle.h"
#include "core/json_text.h"
#include "core/process.h"
#include "core/text.h"
#include "core/text_decoding.h"
#include "tools/commands.h"
#include "tools/private_temp.h"

namespace keep {

namespace {

namespace fs = std::filesystem;

// Empty while there is no application handle or it names no folder; ai_key then answers an empty
// key, save_ai_key an error.
std::optional<fs::path> ai_key_path() {
  AppHandle* handle = app_handle();
  if (handle == nullptr) return std::nullopt;
  std::optional<fs::path> folder = handle->config_dir();
  if (!folder) return std::nullopt;
  return *folder / "openrouter.key";
}

// The folder and any missing parents, the folder itself closed to everyone but us.
void make_private_folder(const fs::path& folder) {
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  // Also tightens a folder that already existed; parents created above keep their default mode.
  chmod(folder.c_str(), 0700);
}

}  // namespace

// The built-in key wins once trimmed: " abc " gives "abc" without touching the file, while blanks
// alone count as unset. A file that is missing, unreadable or not UTF-8 gives an empty string, the
// same as no key.
std::string ai_key(std::string_view built_in) {
  const std::string configured = trim(built_in);
  if (!configured.empty()) return configured;
  const std::optional<fs::path> path = ai_key_path();
  if (!path) return "";
  std::ifstream file(*path, std::ios::binary);
  if (!file) return "";
  const std::string content((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
  if (file.bad() || !is_valid_utf8(content)) return "";
  return trim(content);
}

// Having no key is answered as an empty JSON string, not as an error.
CommandResult read_ai_key() {
  return CommandResult::json(json_string(ai_key(config::ai_service_key())));
}

// The folder is made before the file is written into it. A blank key is trimmed to empty text
// rather than rejected.
CommandResult save_ai_key(const std::string& key) {
  const std::optional<fs::path> path = ai_key_path();
  if (!path) return CommandResult::error("No config dir");
  make_private_folder(path->parent_path());
  const Status written = write_private_file(*path, trim(key));
  if (!written) return CommandResult::error(written.error());
  return CommandResult::json("null");
}

}  // namespace keep
