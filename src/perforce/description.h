#pragma once
// Replacing the description of a pending changelist through its form.

#include <string>

#include "core/app_state.h"
#include "core/command_result.h"

namespace keep {

// Reads the form of `change`, puts `description` in its Description field and uploads it;
// answers p4's confirmation.
CommandResult p4_set_desc(const AppState& state, const std::string& change,
                          const std::string& description);

// The change form with the first Description field's value replaced by the trimmed
// `description`, one tab-indented line per line; every line ends with a line feed alone.
std::string rewrite_change_form(const std::string& form, const std::string& description);

}  // namespace keep
