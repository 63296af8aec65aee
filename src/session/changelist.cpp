/*
 * Creates a pending changelist by piping a filled-in form to p4 and reading the new number from
 * its reply. The form text is built first, then the run is checked for failure, and only a
 * successful run's output is searched for the number.
 */
#include "session/changelist.h"

#include <optional>
#include <string_view>

#include "core/p4_command.h"
#include "core/p4_output.h"
#include "core/text.h"
#include "session/p4_input.h"

namespace keep {

namespace {

// The first word (between white space) made only of the digits 0 to 9.
std::optional<std::string> first_number_word(std::string_view text) {
  // Walks word by word: in "Change 1234 created." it passes over "Change" and returns "1234". A
  // mixed word such as "12a" is skipped whole, and text without a number gives no value.
  std::size_t at = 0;
  while (at < text.size()) {
    if (std::size_t space = white_space_at(text, at)) {
      at += space;
      continue;
    }
    const std::size_t start = at;
    bool digits_only = true;
    while (at < text.size() && white_space_at(text, at) == 0) {
      digits_only = digits_only && text[at] >= '0' && text[at] <= '9';
      ++at;
    }
    if (digits_only) return std::string(text.substr(start, at - start));
  }
  return std::nullopt;
}

}  // namespace

std::string new_change_form(const std::string& description) {
  std::string indented;
  for (char c : trim(with_line_feeds(description))) {
    indented += c;
    // The tab after each line feed keeps later lines inside the Description field; "a\nb" becomes
    // "\ta\n\tb".
    if (c == '\n') indented += '\t';
  }
  return "Change:\tnew\nStatus:\tnew\nDescription:\n\t" + indented + "\n";
}

Result<std::string> create_changelist(const P4Connection& connection,
                                      const std::string& description) {
  Result<ProcessOutcome> run =
      pipe_to_p4(connection, {"change", "-i"}, new_change_form(description));
  if (!run) return run.failure();
  const ProcessOutcome& outcome = run.value();

  if (outcome.term_signal != 0 || outcome.exit_code != 0) {
    const std::string err = trim(decode_output(outcome.err));
    return fail(p4_exit_failure(outcome.exit_code, outcome.term_signal, err).value_or(""));
  }
  const std::string answer = decode_output(outcome.out);
  if (auto number = first_number_word(answer)) return std::move(*number);
  // A clean exit without a number still counts as failure, with p4's own words in the message.
  return fail("Failed to create changelist: " + trim(answer));
}

}  // namespace keep
