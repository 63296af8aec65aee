#pragma once
// p4 runs that read their input from us: the login password and the forms uploaded with "-i".

#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/process.h"
#include "core/result.h"

namespace keep {

// Starts p4 in text mode on `connection` with `args`, writes `input` whole to its standard input,
// closes it, collects both outputs and waits. Fails with "Failed to start p4: " and the system's
// text when p4 cannot start, or with the system's text alone when writing or waiting fails.
// Nothing is reported by p4-log: the input may be a password.
Result<ProcessOutcome> pipe_to_p4(const P4Connection& connection, std::vector<std::string> args,
                                  std::string input);

}  // namespace keep
