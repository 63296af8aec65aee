#pragma once

#include <string>
#include <string_view>

namespace keep {

// Decodes %XX escapes; a malformed escape is kept as written.
std::string percent_decoded(std::string_view text);

}  // namespace keep
