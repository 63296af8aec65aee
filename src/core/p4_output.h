#pragma once
// How the runners read a finished p4 run: the P4 error rule over records, and the text rule.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/p4_record.h"
#include "core/process.h"
#include "core/result.h"

namespace keep {

// An error: `code` is the text "error", or `severity` is an integer above 2.
bool is_p4_error(const P4Record& record);
// No error, but `data` together with `generic`, `severity` or `level`.
bool is_p4_information(const P4Record& record);

// The records kept from a JSON-mode run, or the run's error text.
Result<std::vector<P4Record>> read_json_output(ProcessOutcome outcome);
struct TextOutput {
  std::string text;        // the trimmed output, or the trimmed standard error when that is empty
  long long line_count;    // lines of the trimmed output
  bool from_error_output;  // the output was empty, so `text` is the standard error
};
// What a text-mode run answers, or the run's error text.
Result<TextOutput> read_text_output(const ProcessOutcome& outcome);

// The error text of a run that failed without an error record: its trimmed standard error, or for
// a child killed by a signal with nothing on standard error, "p4 terminated by signal N".
// Nothing when the run did not fail that way.
std::optional<std::string> p4_exit_failure(int exit_code, int term_signal,
                                           const std::string& trimmed_stderr);

// Pieces between line feeds, a last piece without one included; the empty text has none.
long long count_lines(std::string_view text);

}  // namespace keep
