/*
 * Changes a description by a round trip: p4 prints the changelist's form, rewrite_change_form
 * swaps one field in it, and p4 reads the new form from its standard input. A failure to read the
 * form ends the command before anything is uploaded.
 */
#include "perforce/description.h"

#include <string_view>
#include <vector>

#include "core/json_text.h"
#include "core/p4_command.h"
#include "core/p4_output.h"
#include "core/p4_runner.h"
#include "core/text.h"
#include "session/p4_input.h"

namespace keep {

namespace {

constexpr std::string_view description_field = "Description:";

// Indented and empty lines belong to the field above them; any other first character ends its
// value.
bool continues_field(std::string_view line) {
  return line.empty() || line.front() == ' ' || line.front() == '\t';
}

}  // namespace

std::string rewrite_change_form(const std::string& form, const std::string& description) {
  const std::vector<std::string> lines = lines_of(form);
  std::string rewritten;
  rewritten.reserve(form.size() + description.size() + 64);
  bool replaced = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Once one field is replaced, later lines are copied even if they start the same way.
    if (replaced || !lines[i].starts_with(description_field)) {
      rewritten.append(lines[i]);
      rewritten += '\n';
      continue;
    }
    rewritten.append(description_field);
    rewritten += '\n';
    // The tab keeps each line inside the field: "Fix\nMore" becomes "\tFix" and "\tMore" under the
    // field name.
    const std::string text = trim(with_line_feeds(description));
    for (const std::string& line : lines_of(text)) {
      rewritten += '\t';
      rewritten.append(line);
      rewritten += '\n';
    }
    // The old value is skipped, including blank lines before the next field.
    replaced = true;
    while (i + 1 < lines.size() && continues_field(lines[i + 1])) ++i;
  }
  return rewritten;
}

CommandResult p4_set_desc(const AppState& state, const std::string& change,
                          const std::string& description) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  auto form = run_p4_text(connection.value(), {"change", "-o", change});
  if (!form) return CommandResult::error(form.error());

  auto upload = pipe_to_p4(connection.value(), {"change", "-i"},
                           rewrite_change_form(form.value(), description));
  if (!upload) return CommandResult::error(upload.error());
  const ProcessOutcome& outcome = upload.value();
  // A started p4 can still reject the form, so its exit is checked apart from the upload.
  if (outcome.exit_code != 0 || outcome.term_signal != 0) {
    const std::string err = trim(decode_output(outcome.err));
    return CommandResult::error(
        p4_exit_failure(outcome.exit_code, outcome.term_signal, err).value_or(err));
  }
  return CommandResult::json(json_string(trim(decode_output(outcome.out))));
}

}  // namespace keep
