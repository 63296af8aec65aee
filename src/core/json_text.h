#pragma once
// Writing JSON text directly, for answers too large to build as a document first.

#include <string>
#include <string_view>

namespace keep {

// Appends `text` as a JSON string literal (quotes included).
void append_json_string(std::string& out, std::string_view text);
std::string json_string(std::string_view text);

}  // namespace keep
