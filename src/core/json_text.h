#pragma once
// Writing JSON text directly, for answers too large to build as a document first.

#include <string>
#include <string_view>

namespace keep {

// Appends `text` as a JSON string literal (quotes included).
void append_json_string(std::string& out, std::string_view text);
std::string json_string(std::string_view text);

// The position of the first byte at or after `from` that a JSON string cannot hold as it is
// ('"', '\\' or a control character), or the size of `text` when there is none.
std::size_t find_json_special(std::string_view text, std::size_t from);

}  // namespace keep
