/*
 * Turns a finished p4 run into records or text, or into the error text to report. JSON output is
 * decoded whole, split into records and judged together with the outcome; text output is judged by
 * signal, exit code and standard error alone.
 */
#include "core/p4_output.h"

#include <algorithm>

#include "core/p4_command.h"
#include "core/record_pieces.h"
#include "core/text.h"

namespace keep {

bool is_p4_error(const P4Record& record) {
  const std::string* code = record.text("code");
  if (code && *code == "error") return true;
  // Only a JSON integer counts: severity 3 is an error and 2 is not, while the text "3" gives no
  // value here.
  const std::optional<long long> severity = record.integer("severity");
  return severity && *severity > 2;
}

bool is_p4_information(const P4Record& record) {
  return !is_p4_error(record) && record.has("data") &&
         (record.has("generic") || record.has("severity") || record.has("level"));
}

std::optional<std::string> p4_exit_failure(int exit_code, int term_signal,
                                           const std::string& trimmed_stderr) {
  // A signal is a failure whatever the exit code says.
  if (term_signal != 0) {
    if (!trimmed_stderr.empty()) return trimmed_stderr;
    return "p4 terminated by signal " + std::to_string(term_signal);
  }
  // A nonzero exit with nothing on standard error is not reported as a failure here, so
  // read_text_output answers it like a success.
  if (exit_code != 0 && !trimmed_stderr.empty()) return trimmed_stderr;
  return std::nullopt;
}

Result<std::vector<P4Record>> read_json_output(ProcessOutcome outcome) {
  // Records refer to their lines in the decoded output instead of copying them out of it.
  const auto output = std::make_shared<std::string>(decode_owned_output(std::move(outcome.out)));
  // `outcome` has lost its output by now but still carries the exit state and standard error.
  return kept_records(read_in_pieces(output), outcome);
}

Result<TextOutput> read_text_output(const ProcessOutcome& outcome) {
  std::string out = trim(decode_output(outcome.out));
  std::string err = trim(decode_output(outcome.err));
  if (auto failure = p4_exit_failure(outcome.exit_code, outcome.term_signal, err)) {
    return fail(std::move(*failure));
  }
  // The count and the flag are taken before `out` may be moved away. With both streams empty the
  // answer is an empty text, 0 lines and the flag set.
  const long long line_count = count_lines(out);
  const bool from_error_output = out.empty();
  return TextOutput{from_error_output ? std::move(err) : std::move(out), line_count,
                    from_error_output};
}

long long count_lines(std::string_view text) {
  if (text.empty()) return 0;
  // "a\nb" has one line feed and an unfinished last line, so 2; "a\n" ends with its line feed, so
  // 1.
  return static_cast<long long>(std::count(text.begin(), text.end(), '\n')) +
         (text.back() == '\n' ? 0 : 1);
}

}  // namespace keep
