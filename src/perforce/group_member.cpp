/*
 * Changes one group's membership by a read, rewrite and upload round trip. p4_group_member checks
 * the names, fetches the form as text, lets rewrite_group_form rebuild it and pipes the result
 * back to p4. The same fetched form tells lists_owner whether the connection's user owns the
 * group, which decides the upload's flags.
 */
#include "perforce/group_member.h"

#include "core/json_text.h"
#include "core/p4_command.h"
#include "core/p4_output.h"
#include "core/p4_runner.h"
#include "core/text.h"
#include "session/p4_input.h"

namespace keep {

namespace {

// C0 controls, DEL, and the C1 controls U+0080..U+009F as UTF-8.
bool has_control_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    // U+0085 is the bytes C2 85 and is refused, while C2 A0, the no-break space, passes. The
    // bounds test keeps a C2 at the very end from reading past the text.
    if (byte == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next < 0xA0) return true;
    }
  }
  return false;
}

bool is_indented(std::string_view line) {
  return !line.empty() && (line.front() == ' ' || line.front() == '\t');
}

std::string_view without_trailing_white_space(std::string_view text) {
  const std::string_view trimmed = trim_view(text);
  if (trimmed.empty()) return {};
  // The trimmed view points into `text`, so its offset plus its length is where the kept part
  // ends: "  a" and a newline trim to "a" at offset 2, and 3 bytes stay, leading spaces included.
  return text.substr(0, static_cast<std::size_t>(trimmed.data() - text.data()) + trimmed.size());
}

}  // namespace

void remove_name_ignore_case(std::vector<std::string>& names, std::string_view name) {
  std::erase_if(names,
                [&](const std::string& entry) { return equal_ignoring_ascii_case(entry, name); });
}

std::string rewrite_group_form(std::string_view form, const std::string& user, bool add) {
  std::string other;
  std::vector<std::string> members;
  bool in_users = false;
  for (const std::string& line : lines_of(form)) {
    // The label must start the line, so a form comment that mentions "Users:" after a "#" stays in
    // the kept text.
    if (line.starts_with("Users:")) {
      in_users = true;
      continue;
    }
    if (in_users) {
      const std::string_view name = trim_view(line);
      if (is_indented(line)) {
        if (!name.empty()) members.emplace_back(name);
        continue;
      }
      if (name.empty()) continue;
      in_users = false;  // the next field's label ends the list
    }
    other.append(line).push_back('\n');
  }

  // Removing comes first even when adding, so a user is never listed twice: with ann and Bob as
  // members, adding bob gives ann and bob, in the new spelling. Removing someone who is not a
  // member changes nothing.
  remove_name_ignore_case(members, user);
  if (add) members.push_back(user);

  // Blank lines at the end are cut so that exactly one parts the last field from the label, which
  // is written even when no member is left.
  std::string rewritten(without_trailing_white_space(other));
  rewritten += "\n\nUsers:\n";
  for (const std::string& member : members) rewritten.append("\t").append(member).push_back('\n');
  return rewritten;
}

bool lists_owner(std::string_view form, std::string_view user) {
  bool in_owners = false, found = false;
  for (const std::string& line : lines_of(form)) {
    if (line.starts_with("Owners:")) {
      in_owners = true;
    } else if (in_owners && is_indented(line)) {
      // Compared exactly, case included, unlike the removal of members.
      found = found || trim_view(line) == user;
    } else if (in_owners && !trim_view(line).empty()) {
      in_owners = false;
    }
  }
  return found;
}

// The group is a bare argument of p4, where a leading "-" would read as an option; the user only
// goes into the form's text, so it may start with one. A line break counts as a control character
// and so cannot add lines to the form.
bool is_valid_member_change(const std::string& group, const std::string& user) {
  return !has_control_character(group) && !has_control_character(user) && !group.starts_with('-');
}

CommandResult p4_group_member(const AppState& state, const std::string& group,
                              const std::string& user, bool add) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  if (!is_valid_member_change(group, user))
    return CommandResult::error("Invalid user or group name");

  auto form = run_p4_text(connection.value(), {"group", "-o", group});
  if (!form) return CommandResult::error(form.error());
  // A real server lets an owner who is not a super user change the group only with "-a".
  const std::vector<std::string> upload_args = lists_owner(form.value(), connection.value().user)
                                                   ? std::vector<std::string>{"group", "-a", "-i"}
                                                   : std::vector<std::string>{"group", "-i"};
  auto upload =
      pipe_to_p4(connection.value(), upload_args, rewrite_group_form(form.value(), user, add));
  if (!upload) return CommandResult::error(upload.error());

  const ProcessOutcome& outcome = upload.value();
  // An outcome alone does not mean that p4 took the form; a signal or a nonzero exit code still
  // makes this an error, with empty text if p4_exit_failure gives none.
  if (outcome.term_signal != 0 || outcome.exit_code != 0) {
    const std::string err = trim(decode_output(outcome.err));
    return CommandResult::error(
        p4_exit_failure(outcome.exit_code, outcome.term_signal, err).value_or(""));
  }
  return CommandResult::json(json_string(trim(decode_output(outcome.out))));
}

}  // namespace keep
