#pragma once
// A new, empty numbered pending changelist, made from a description.

#include <string>

#include "core/app_state.h"
#include "core/result.h"

namespace keep {

// The "change" "-i" form for a new changelist: every line of the trimmed description indented by a
// tab.
std::string new_change_form(const std::string& description);

// The new changelist's number, exactly the digits p4 printed. Not reported by p4-log.
Result<std::string> create_changelist(const P4Connection& connection,
                                      const std::string& description);

}  // namespace keep
