#pragma once
// Undoing a submitted changelist by submitting a new one that reverses it.

#include <string>

#include "core/app_state.h"
#include "core/command_result.h"

namespace keep {

// One or more of the ASCII digits 0-9, nothing else.
bool is_changelist_number(const std::string& change);

// Creates "Revert change <change>", undoes every file of `change` into it and submits it;
// answers the submit's text.
CommandResult p4_undo_change(const AppState& state, const std::string& change);

}  // namespace keep
