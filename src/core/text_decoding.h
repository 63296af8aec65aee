#pragma once
// Byte decoders after the WHATWG Encoding Standard, without byte-order-mark sniffing:
// every malformed sequence becomes U+FFFD. All give UTF-8 text.

#include <string>
#include <string_view>

namespace keep {

void append_utf8(std::string& out, char32_t code_point);

bool is_valid_utf8(std::string_view bytes);
std::string decode_utf8_lossy(std::string_view bytes);
std::string decode_utf16(std::string_view bytes, bool big_endian);
std::string decode_windows_1251(std::string_view bytes);

}  // namespace keep
