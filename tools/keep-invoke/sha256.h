#pragma once
// SHA-256 of a byte string, as lower-case hex.

#include <string>
#include <string_view>

namespace keep {

std::string sha256_hex(std::string_view bytes);

}  // namespace keep
