#pragma once
// One Perforce file action on a list of files: open for add, edit or delete, revert, lock, unlock.

#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/command_result.h"

namespace keep {

// Each file is one argument of p4, unchanged and in order; answers p4's records.
CommandResult p4_add(const AppState& state, const std::vector<std::string>& files);
CommandResult p4_edit(const AppState& state, const std::vector<std::string>& files);
CommandResult p4_delete(const AppState& state, const std::vector<std::string>& files);
// The same, answering p4's text.
CommandResult p4_revert(const AppState& state, const std::vector<std::string>& files);
CommandResult p4_lock(const AppState& state, const std::vector<std::string>& files);
CommandResult p4_unlock(const AppState& state, const std::vector<std::string>& files);

}  // namespace keep
