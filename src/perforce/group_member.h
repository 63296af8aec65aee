#pragma once
// Adding a user to a group, or taking one out, by rewriting the group's form.

#include <string>
#include <string_view>
#include <vector>

#include "core/app_state.h"
#include "core/command_result.h"

namespace keep {

// Removes every entry equal to `name` when ASCII capitals are folded; other bytes must match.
void remove_name_ignore_case(std::vector<std::string>& names, std::string_view name);

// The form with its Users field collected, changed and written last, one tab-indented name a line;
// every other line is kept as it was.
std::string rewrite_group_form(std::string_view form, const std::string& user, bool add);

// Whether `user` is one of the names in the form's Owners field.
bool lists_owner(std::string_view form, std::string_view user);

// A name that could change the meaning of the command line or the form is refused.
bool is_valid_member_change(const std::string& group, const std::string& user);

// Reads the group's form, rewrites its members and uploads it; answers p4's reply.
CommandResult p4_group_member(const AppState& state, const std::string& group,
                              const std::string& user, bool add);

}  // namespace keep
