#pragma once
// The page's 60 commands with their arguments in declaration order.

#include <span>
#include <string_view>

#include "commands/command_entry.h"

namespace keep {

std::span<const CommandEntry> command_table();

// The command of that name, chosen by name length (6 to 17 bytes) and then by exact, case-sensitive
// comparison; null when there is none.
const CommandEntry* find_command(std::string_view name);

}  // namespace keep
