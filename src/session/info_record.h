#pragma once
// Reading the one record a command answers, and the workspace root from p4's "info".

#include <string>
#include <vector>

#include "core/p4_record.h"

namespace keep {

// The first record as a JSON object, or null when there is none.
std::string first_record_json(const std::vector<P4Record>& records);

// The first record's `clientRoot` when it is text; the empty text otherwise.
std::string workspace_root(const std::vector<P4Record>& records);

}  // namespace keep
