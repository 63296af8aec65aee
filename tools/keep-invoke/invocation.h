#pragma once
// What the driver is asked to do: an optional preset connection and the calls to run in order.
//   keep-invoke [--connection PORT USER CLIENT ROOT] [--script FILE | COMMAND [JSON_ARGS]]

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command_dispatcher.h"
#include "core/app_state.h"
#include "core/result.h"

namespace keep {

struct Invocation {
  std::optional<P4Connection> connection;
  std::vector<CommandRequest> requests;
};

inline constexpr std::string_view invocation_usage =
    "usage: keep-invoke [--connection PORT USER CLIENT ROOT] [--script FILE | COMMAND [JSON_ARGS]]";

// One call per line: "COMMAND JSON_ARGS", the arguments optional ({}); blank lines and lines
// starting with "#" are skipped. A line that is not a call fails with its line number.
Result<std::vector<CommandRequest>> parse_script(std::string_view text);

// The command line without the program name; every failure is a usage error.
Result<Invocation> parse_invocation(const std::vector<std::string>& args);

}  // namespace keep
