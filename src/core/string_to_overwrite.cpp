#include "core/string_to_overwrite.h"

#include <sys/mman.h>

#include <cstdint>

namespace keep {

namespace {

constexpr std::uintptr_t huge_page_size = std::uintptr_t{2} << 20;

}  // namespace

std::string string_to_overwrite(std::size_t size) {
  std::string text;
  text.reserve(size);
  // Only whole huge pages inside the string's own memory: the advice changes no byte, and none
  // outside it.
  const auto start = reinterpret_cast<std::uintptr_t>(text.data());
  const std::uintptr_t first = (start + huge_page_size - 1) & ~(huge_page_size - 1);
  const std::uintptr_t end = (start + size) & ~(huge_page_size - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
  text.resize(size);
  return text;
}

}  // namespace keep
