#include "core/string_to_overwrite.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "core/parallel_pieces.h"

namespace keep {

namespace {

// Smaller pieces gain nothing: the kernel makes one process's pages only a few at a time.
constexpr std::size_t min_piece_size = std::size_t{3} << 20;

}  // namespace

std::string string_to_overwrite(std::size_t size) {
  std::string text;
  text.reserve(size);
  // The pages of a large string are made at once on a few threads, before the string is filled:
  // made one by one on first touch, 12 MB of them took 9 ms. Only whole pages inside the string's
  // own memory, and no byte of it changes.
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(text.data());
  const std::uintptr_t first = (start + page - 1) & ~(page - 1);
  const std::uintptr_t end = (start + size) & ~(page - 1);
  const std::size_t pages = end > first ? (end - first) / page : 0;
  const std::size_t pieces = piece_count(size, min_piece_size);
  if (pieces > 1) {
    run_pieces(pieces, [&](std::size_t piece) {
      const std::uintptr_t from = first + pages * piece / pieces * page;
      const std::uintptr_t to = first + pages * (piece + 1) / pieces * page;
      madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    });
  }
  text.resize(size);
  return text;
}

}  // namespace keep
