#pragma once
// Applies the configured grant list to the page's calls of shell and plugin operations.

#include <string_view>

#include "core/result.h"

namespace keep {

// Refuses an operation that is not granted to the calling window, with the shell's own text.
Status check_grant(std::string_view group, std::string_view operation,
                   std::string_view window_label);

// Whether the opener may open this address (its scheme is within the configured URL scope).
bool opener_url_allowed(std::string_view url);

}  // namespace keep
