#pragma once
// The two shapes most read-only commands answer in: the records of one JSON-mode run, or the text
// of one text-mode run, each on a copy of the current connection.

#include <functional>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/command_result.h"

namespace keep {

CommandResult answer_records(const AppState& state, const std::vector<std::string>& args);
// `shape`, when given, turns the run's text into the answer.
CommandResult answer_text(const AppState& state, const std::vector<std::string>& args,
                          const std::function<std::string(std::string)>& shape = {});

}  // namespace keep
