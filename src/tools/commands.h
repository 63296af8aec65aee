/*
 * Declares the entry points of the project tools, which all answer with a CommandResult. Commands
 * that need the application's state take it as a read-only first argument; the others work from
 * their own arguments or the configuration.
 */
#pragma once
// The project tools' commands as the command table calls them.

#include <cstdint>
#include <string>

#include "core/app_state.h"
#include "core/command_result.h"

namespace keep {

CommandResult open_in_explorer(const AppState& state, const std::string& target);
CommandResult list_editors();
CommandResult open_in_editor(const AppState& state, const std::string& depot,
                             const std::string& editor);
CommandResult launch_file(const AppState& state, const std::string& path);
CommandResult find_uproject(const AppState& state, const std::string& scope);
CommandResult find_sln(const AppState& state, const std::string& scope);
// Blocks until MSBuild has ended. An empty `config` leaves configuration and platform to the
// solution.
CommandResult build_sln(const std::string& path, const std::string& config);
CommandResult ue_log(const AppState& state, const std::string& uproject, std::uint64_t tail_bytes);
CommandResult uasset_thumbnail(const AppState& state, const std::string& spec, bool historical);
CommandResult uasset_export_3d(const AppState& state, const std::string& depot,
                               const std::string& uproject);
CommandResult read_ai_key();
// While a built-in key is set, read_ai_key keeps answering that one, whatever is saved here.
CommandResult save_ai_key(const std::string& key);

}  // namespace keep
