#pragma once
// The three shapes of answer the file and changelist commands give, each from one p4 run on the
// current connection.

#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/command_result.h"
#include "core/p4_record.h"
#include "core/result.h"

namespace keep {

// The records as a JSON list, or the run's error text.
CommandResult records_answer(const Result<std::vector<P4Record>>& records);
// The first record, null when there is none, or the run's error text.
CommandResult first_record_answer(const Result<std::vector<P4Record>>& records);
// The text as a JSON string, or the run's error text.
CommandResult text_answer(const Result<std::string>& text);

// Copies the connection and runs `args` in JSON mode; answers the records.
CommandResult json_command(const AppState& state, const std::vector<std::string>& args);
// The same, answering the first record.
CommandResult first_record_command(const AppState& state, const std::vector<std::string>& args);
// Copies the connection and runs `args` in text mode; answers the text.
CommandResult text_command(const AppState& state, const std::vector<std::string>& args);

// `verb` followed by every file, as p4's arguments.
std::vector<std::string> verb_and_files(std::vector<std::string> verb,
                                        const std::vector<std::string>& files);

}  // namespace keep
