#pragma once
// The shelf of a numbered pending changelist: shelve, unshelve, delete, and list.

#include <string>

#include "core/app_state.h"
#include "core/command_result.h"

namespace keep {

// Shelves the files open in `change`, replacing what was shelved before.
CommandResult p4_shelve(const AppState& state, const std::string& change);
// Brings the shelved files of `change` into the workspace, overwriting writable files.
CommandResult p4_unshelve(const AppState& state, const std::string& change);
// Deletes the shelved files of `change`.
CommandResult p4_delete_shelf(const AppState& state, const std::string& change);
// The changelist's record with its shelved files as numbered fields, or null.
CommandResult p4_shelved_files(const AppState& state, const std::string& change);

}  // namespace keep
