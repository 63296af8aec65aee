#pragma once
// Room for a large text that is about to be written whole.

#include <cstddef>
#include <string>

namespace keep {

// A string of `size` bytes whose content is to be overwritten, its memory made ready at once on a
// few threads when it is large.
std::string string_to_overwrite(std::size_t size);

}  // namespace keep
