#include "core/heap_return.h"

#include <malloc.h>

#include <atomic>

namespace keep {

namespace {

// Any thread's: work may hand its large runs to threads of its own.
std::atomic<bool> held_large_data = false;

}  // namespace

void note_data_held(std::size_t size) {
  if (size >= large_data_size) held_large_data.store(true, std::memory_order_relaxed);
}

void return_freed_memory_after_large_data() {
  if (held_large_data.exchange(false, std::memory_order_relaxed)) malloc_trim(0);
}

}  // namespace keep
