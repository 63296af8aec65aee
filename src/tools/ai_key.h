#pragma once
// The AI service's key: the built-in one when set, else the key file in the configuration folder.

#include <string>
#include <string_view>

namespace keep {

// The key as read_ai_key answers it, with `built_in` standing for the configured key.
std::string ai_key(std::string_view built_in);

}  // namespace keep
