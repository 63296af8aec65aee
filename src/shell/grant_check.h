#pragma once
// Applies the configured grant list to the page's calls of shell and plugin operations.

#include <span>
#include <string_view>

#include "core/result.h"
#include "permissions.h"

namespace keep {

// Refuses an operation that `grants` does not grant to the calling window, with the shell's own
// text.
Status check_grant(std::span<const config::Grant> grants, std::string_view group,
                   std::string_view operation, std::string_view window_label);

// Whether the opener may open this address: it matches a "<prefix>*" pattern of `scope`.
bool opener_url_allowed(std::span<const std::string_view> scope, std::string_view url);

}  // namespace keep
