#pragma once
// The local path of one depot file, through p4 "where".

#include <string>

#include "core/app_state.h"
#include "core/result.h"

namespace keep {

// The `path` of the first record "where" gives; the runner's error text when the run fails, and
// "Could not resolve the file path" when no record or no text path comes back.
Result<std::string> local_path_of(const P4Connection& connection, const std::string& depot);

}  // namespace keep
