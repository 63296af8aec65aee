#pragma once
// glibc keeps what a worker freed in its heap until asked to give it back. Work that held a lot of
// data at once says so here; the command frame gives the heaps back once such a command answered.

#include <cstddef>

namespace keep {

// From this size on, data held at once is worth giving back after it was freed.
inline constexpr std::size_t large_data_size = 256 * 1024;

// Notes that `size` bytes of data were held at once (a child's collected output, an answer).
void note_data_held(std::size_t size);

// Gives the freed memory of every heap back to the system when large data was held since the last
// call.
void return_freed_memory_after_large_data();

}  // namespace keep
