#pragma once
// Small text rules shared by the native side.

#include <string>
#include <string_view>

namespace keep {

// White space as Unicode defines it, line breaks included, removed at both ends.
std::string trim(std::string_view text);
// The same, as a view into `text`.
std::string_view trim_view(std::string_view text);

}  // namespace keep
