/*
 * Finds the command-line editor for a project by reading the engine named in the project file and
 * trying places from the most specific to the least: the version's install folder, the engines
 * registered in Install.ini, then an installed engine of whatever version. Each step yields a path
 * or nothing, and unreadable or malformed input counts as nothing, so the search moves on and no
 * error text is produced. Engine data is not cached, so each call sees the current files and
 * environment.
 */
#include "tools/unreal_engine.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <system_error>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/text.h"
#include "tools/file_reading.h"

namespace keep {

namespace {

namespace fs = std::filesystem;

// A small JSON file (a project file, an engine's Build.version) as its top-level object; null when
// it cannot be read safely or parsed.
nlohmann::json small_json_object(const std::string& path) {
  auto file = ReadOnlyFile::open_regular(path);
  if (!file) return nullptr;
  // The error text is left empty because a failed read is reported to the callers as null only.
  auto text = file.value().read_all(project_file_size_limit, "");
  if (!text) return nullptr;
  // With exceptions turned off, broken JSON gives a discarded value, which is not an object and so
  // becomes null below.
  nlohmann::json object = nlohmann::json::parse(text.value(), nullptr, false);
  return object.is_object() ? object : nullptr;
}

// A missing file, a missing key and a value that is not a string all give "", which sends
// find_unreal_editor_cmd straight to its fallback.
std::string engine_association(const std::string& project_file) {
  const nlohmann::json project = small_json_object(project_file);
  if (project.is_null()) return "";
  const auto association = project.find("EngineAssociation");
  return association != project.end() && association->is_string() ? association->get<std::string>()
                                                                  : "";
}

// "major.minor" of the engine at `root`, from Engine/Build/Build.version.
std::optional<std::string> engine_version(const std::string& root) {
  const nlohmann::json build = small_json_object(root + "/Engine/Build/Build.version");
  if (build.is_null()) return std::nullopt;
  const auto major = build.find("MajorVersion");
  const auto minor = build.find("MinorVersion");
  // Both keys must exist before they are dereferenced, and negative or fractional numbers are
  // refused. 5 and 3 give "5.3".
  if (major == build.end() || minor == build.end() || !major->is_number_unsigned() ||
      !minor->is_number_unsigned())
    return std::nullopt;
  return std::to_string(major->get<std::uint64_t>()) + "." +
         std::to_string(minor->get<std::uint64_t>());
}

// The whole string must match: "5.3" does, while "{id}" and "5.3-custom" do not. This also keeps
// path separators out of the "UE_" folder name built from it.
bool is_version(const std::string& association) {
  static const std::regex version("[0-9]+(\\.[0-9]+)*");
  return std::regex_match(association, version);
}

// A relative value is treated like an unset one, so lookups do not depend on the current
// directory.
std::optional<fs::path> absolute_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return fs::path(value);
}

// Unset or empty means no such folder: never a default.
std::optional<fs::path> program_files() {
  const char* value = std::getenv("ProgramFiles");
  if (value == nullptr || value[0] == '\0') return std::nullopt;
  return fs::path(value);
}

// The engines of the [Installations] section, in file order: key (an identifier or a version) and
// root, both trimmed; entries without a root are left out.
std::vector<std::pair<std::string, std::string>> registered_engines() {
  std::optional<fs::path> config = absolute_env("XDG_CONFIG_HOME");
  if (!config) {
    const std::optional<fs::path> home = absolute_env("HOME");
    if (!home) return {};
    config = *home / ".config";
  }
  // A missing file needs no check of its own: the first getline fails and the list stays empty.
  std::ifstream file(*config / "Epic" / "UnrealEngine" / "Install.ini");
  std::vector<std::pair<std::string, std::string>> engines;
  bool in_installations = false;
  for (std::string line; std::getline(file, line);) {
    const std::string text = trim(line);
    if (text.starts_with('[')) {
      // Each section header sets the flag anew, so entries count only until the next header.
      in_installations = text == "[Installations]";
      continue;
    }
    // The line is split at its first "=", so a root may itself contain that character.
    const std::size_t equals = text.find('=');
    if (!in_installations || equals == std::string::npos) continue;
    std::string root = trim(std::string_view(text).substr(equals + 1));
    if (!root.empty())
      engines.emplace_back(trim(std::string_view(text).substr(0, equals)), std::move(root));
  }
  return engines;
}

// The editor of the engine registered under `association`; for a version, else the first
// registered engine of that major.minor version (Linux engines are mostly registered by
// identifier only).
std::optional<std::string> registered_editor(const std::string& association) {
  // The list is read once for both passes. A matching entry without an editor does not end the
  // search, as a later one may still have it.
  const auto engines = registered_engines();
  for (const auto& [key, root] : engines) {
    if (key != association) continue;
    if (auto editor = editor_cmd_in_engine(root)) return editor;
  }
  if (!is_version(association)) return std::nullopt;
  for (const auto& [key, root] : engines) {
    // The comparison is exact, and an engine without a readable version matches nothing. An
    // association of "5.3.2" therefore finds no engine in this pass, since engine_version gives
    // two parts.
    if (engine_version(root) != association) continue;
    if (auto editor = editor_cmd_in_engine(root)) return editor;
  }
  return std::nullopt;
}

// Directory order is unspecified, so with several engines installed the one returned need not be
// the newest. If the folder cannot be listed, the loop does not run.
std::optional<std::string> first_installed_engine(const fs::path& program_files) {
  std::error_code error;
  for (fs::directory_iterator it(program_files / "Epic Games", error), end; !error && it != end;
       it.increment(error)) {
    std::error_code unreadable;
    if (!it->is_directory(unreadable) || !it->path().filename().string().starts_with("UE_"))
      continue;
    if (auto editor = editor_cmd_in_engine(it->path().string())) return editor;
  }
  return std::nullopt;
}

}  // namespace

// The Unreal Engine 5 name is tried before the Unreal Engine 4 one, and the path is returned only
// if it exists.
std::optional<std::string> editor_cmd_in_engine(const std::string& root) {
  for (const char* name : {"UnrealEditor-Cmd", "UE4Editor-Cmd"}) {
    const std::string candidate = root + "/Engine/Binaries/Linux/" + name;
    std::error_code error;
    if (fs::exists(candidate, error)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> find_unreal_editor_cmd(const std::string& project_file) {
  const std::string association = engine_association(project_file);
  const std::optional<fs::path> programs = program_files();
  if (!association.empty()) {
    if (programs && is_version(association)) {
      // For "5.3" this looks in "Epic Games/UE_5.3" below the program folder. Identifiers skip
      // this step, as only versions form such folder names.
      if (auto editor =
              editor_cmd_in_engine((*programs / "Epic Games").string() + "/UE_" + association))
        return editor;
    }
    if (auto editor = registered_editor(association)) return editor;
  }
  // Reached when the project names no engine or the named one was not found, so the editor
  // returned may be of another version than the project asks for.
  if (programs) return first_installed_engine(*programs);
  return std::nullopt;
}

}  // namespace keep
