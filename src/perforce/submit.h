#pragma once
// Submitting pending work, with the submit's output streamed to the page as p4-transfer progress.

#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/command_result.h"
#include "core/p4_record.h"

namespace keep {

// Submits pending changelist `change`; answers the submit's output.
CommandResult p4_submit_change(const AppState& state, const std::string& change);
// Submits `files` with `description`: the default changelist directly when `files` are exactly
// its files, otherwise through a new numbered changelist holding just `files`.
CommandResult p4_submit(const AppState& state, const std::string& description,
                        const std::vector<std::string>& files);

// Whether `files` name exactly the files of the default changelist among the `opened` records.
bool names_the_default_changelist(const std::vector<std::string>& files,
                                  const std::vector<P4Record>& opened);

}  // namespace keep
