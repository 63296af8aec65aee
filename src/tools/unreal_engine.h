#pragma once
// Finding the command-line editor of the Unreal Engine a project belongs to.

#include <cstdint>
#include <optional>
#include <string>

namespace keep {

// Project files (and an engine's Build.version) larger than this are not read.
inline constexpr std::uint64_t project_file_size_limit = 1024 * 1024;

// Follows the project's EngineAssociation: a version (digits and dots) tries
// $ProgramFiles/Epic Games/UE_<version> first; every association is then looked up in the
// engine registry ${XDG_CONFIG_HOME:-~/.config}/Epic/UnrealEngine/Install.ini, a version also
// among the registered engines of that major.minor version; last, the first
// $ProgramFiles/Epic Games/UE_* folder holding an editor. Never fails: a path or nothing.
std::optional<std::string> find_unreal_editor_cmd(const std::string& project_file);

// <root>/Engine/Binaries/Linux/UnrealEditor-Cmd, else .../UE4Editor-Cmd, when it exists.
std::optional<std::string> editor_cmd_in_engine(const std::string& root);

}  // namespace keep
