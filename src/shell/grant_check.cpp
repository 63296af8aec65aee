/*
 * Answers two permission questions from lists the caller passes in: may a window run an operation,
 * and may an address be opened. Both refuse unless an entry matches, so an empty list permits
 * nothing.
 */
#include "shell/grant_check.h"

#include <algorithm>
#include <string>

#include "core/text.h"

namespace keep {

namespace {

// A scope pattern is a literal prefix followed by "*"; URL schemes compare without letter case.
bool matches_scope(std::string_view url, std::string_view pattern) {
  std::string_view prefix = pattern.substr(0, pattern.size() - 1);
  return url.size() > prefix.size() &&
         equal_ignoring_ascii_case(url.substr(0, prefix.size()), prefix);
}

}  // namespace

Status check_grant(std::span<const config::Grant> grants, std::string_view group,
                   std::string_view operation, std::string_view window_label) {
  for (const config::Grant& grant : grants) {
    if (grant.group == group && grant.operation == operation && grant.window == window_label) {
      return ok_status();
    }
  }
  return fail(std::string(group) + "." + std::string(operation) + " not allowed on window \"" +
              std::string(window_label) + "\" (not granted)");
}

bool opener_url_allowed(std::span<const std::string_view> scope, std::string_view url) {
  // Control characters rule out an address before any pattern is tried.
  if (std::any_of(url.begin(), url.end(),
                  [](char c) { return std::iscntrl(static_cast<unsigned char>(c)); })) {
    return false;
  }
  return std::any_of(scope.begin(), scope.end(),
                     [&](std::string_view pattern) { return matches_scope(url, pattern); });
}

}  // namespace keep
