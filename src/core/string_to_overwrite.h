#pragma once
// Room for a large text that is about to be written whole.

#include <cstddef>
#include <string>

namespace keep {

// A string of `size` bytes whose content is to be overwritten. A large one asks the system for huge
// pages before its bytes are first touched: page by page, the first touch of 12 MB took 8 ms.
std::string string_to_overwrite(std::size_t size);

}  // namespace keep
