#pragma once
// The current connection's server info, and leaving it.

#include <string>

#include "core/app_state.h"
#include "core/command_result.h"

namespace keep {

// The server's "info" record for the current connection, or null.
CommandResult p4_info(const AppState& state);
// Forgets the current connection; the ticket that p4 keeps stays valid.
CommandResult p4_disconnect(AppState& state);

}  // namespace keep
