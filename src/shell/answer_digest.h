#pragma once
// The digest that names a large JSON answer, so that the page need not be sent again a value it
// still holds.

#include <string>
#include <string_view>

namespace keep {

// 128 bits, as hex, of BLAKE2b over the text's size and the BLAKE2b digests of its pieces of
// 256 KiB, which a large text has hashed at once.
std::string answer_digest(std::string_view bytes);

}  // namespace keep
