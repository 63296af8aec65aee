#pragma once
// The 3D export: an Unreal mesh asset turned into FBX by the engine's command-line editor.

#include <chrono>
#include <optional>
#include <string>

#include "core/app_state.h"
#include "core/command_result.h"

namespace keep {

// How long the editor may run before it is ended.
inline constexpr std::chrono::milliseconds unreal_export_time_limit = std::chrono::minutes(6);

// uasset_export_3d with the time limit as a parameter.
CommandResult export_asset_3d(const AppState& state, const std::string& depot,
                              const std::string& uproject, std::chrono::milliseconds time_limit);

// The Unreal object path of a local asset file: /Game/... under the project's Content folder,
// /<Plugin>/... under a plugin's Content folder; nothing elsewhere.
std::optional<std::string> asset_object_path(const std::string& project_file,
                                             const std::string& local_file);
// Without a trailing ".uasset" or ".umap" (exact case).
std::string strip_asset_extension(const std::string& text);
// Letters and digits kept (non-ASCII ones too), every other character "_".
std::string sanitize_file_name(const std::string& text);

}  // namespace keep
