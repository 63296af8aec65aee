#pragma once
// The shapes the file and changelist commands answer in: the records of one JSON-mode run, its
// first record, or the text of one text-mode run, each on a copy of the current connection.

#include <functional>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/command_result.h"
#include "core/p4_record.h"
#include "core/result.h"

namespace keep {

CommandResult answer_records(const AppState& state, const std::vector<std::string>& args);
// The first record, or null when the run returned none.
CommandResult answer_first_record(const AppState& state, const std::vector<std::string>& args);
// `shape`, when given, turns the run's text into the answer.
CommandResult answer_text(const AppState& state, const std::vector<std::string>& args,
                          const std::function<std::string(std::string)>& shape = {});

// The same answers from a run already made: its value, or its error text.
CommandResult records_answer(const Result<std::vector<P4Record>>& records);
CommandResult first_record_answer(const Result<std::vector<P4Record>>& records);
CommandResult text_answer(const Result<std::string>& text);

// `verb` followed by every file, as p4's arguments.
std::vector<std::string> verb_and_files(std::vector<std::string> verb,
                                        const std::vector<std::string>& files);

}  // namespace keep
