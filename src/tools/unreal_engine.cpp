#include "tools/unreal_engine.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/text.h"

namespace keep {

namespace {

namespace fs = std::filesystem;

std::string engine_association(const std::string& project_file) {
  std::ifstream file(project_file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const nlohmann::json project = nlohmann::json::parse(text, nullptr, false);
  if (!project.is_object()) return "";
  const auto association = project.find("EngineAssociation");
  return association != project.end() && association->is_string() ? association->get<std::string>()
                                                                  : "";
}

bool is_version(const std::string& association) {
  static const std::regex version("[0-9]+(\\.[0-9]+)*");
  return std::regex_match(association, version);
}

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

// The root registered for `association` in the [Installations] section, trimmed.
std::optional<std::string> registered_root(const std::string& association) {
  std::optional<fs::path> config = absolute_env("XDG_CONFIG_HOME");
  if (!config) {
    const std::optional<fs::path> home = absolute_env("HOME");
    if (!home) return std::nullopt;
    config = *home / ".config";
  }
  std::ifstream file(*config / "Epic" / "UnrealEngine" / "Install.ini");
  bool in_installations = false;
  for (std::string line; std::getline(file, line);) {
    const std::string text = trim(line);
    if (text.starts_with('[')) {
      in_installations = text == "[Installations]";
      continue;
    }
    const std::size_t equals = text.find('=');
    if (!in_installations || equals == std::string::npos) continue;
    if (trim(std::string_view(text).substr(0, equals)) != association) continue;
    const std::string root = trim(std::string_view(text).substr(equals + 1));
    if (!root.empty()) return root;
  }
  return std::nullopt;
}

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
      if (auto editor =
              editor_cmd_in_engine((*programs / "Epic Games").string() + "/UE_" + association))
        return editor;
    }
    if (const std::optional<std::string> root = registered_root(association)) {
      if (auto editor = editor_cmd_in_engine(*root)) return editor;
    }
  }
  if (programs) return first_installed_engine(*programs);
  return std::nullopt;
}

}  // namespace keep
