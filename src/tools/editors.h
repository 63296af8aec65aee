#pragma once
// The code editors installed on this machine, in a fixed order, always ending with "default": the
// desktop's own program for the file.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace keep {

struct EditorInfo {
  std::string id;
  std::string name;
  std::string exe;  // empty for "default"
  std::vector<std::string> args;
};

// Probes PATH and the usual install places afresh on every call; never fails. Absolute install
// places are looked up under `system_root` ("/" but in tests).
std::vector<EditorInfo> detect_editors(const std::filesystem::path& system_root = "/");

// The first file named `name` (ASCII case ignored) in `folder` or below it, at most `depth` - 1
// folder levels down: all files of a folder before any of its subfolders, in listing order.
std::optional<std::string> find_file_recursive(const std::filesystem::path& folder,
                                               const std::string& name, int depth);

// The editors as a JSON array of objects with the keys id, name, exe, args in this order.
std::string editors_json(const std::vector<EditorInfo>& editors);

}  // namespace keep
