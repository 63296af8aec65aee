#pragma once
// The digest that names a large JSON answer, so that the page need not be sent again a value it
// still holds.

#include <string>
#include <string_view>

namespace keep {

// 128 bits of BLAKE2b over `bytes`, as hex.
std::string answer_digest(std::string_view bytes);

}  // namespace keep
