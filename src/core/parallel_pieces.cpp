/*
 * Splits work into numbered pieces and runs them on joined threads, falling back to the calling
 * thread when the system refuses one.
 */
#include "core/parallel_pieces.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace keep {

namespace {

constexpr std::size_t max_pieces = 8;

}  // namespace

std::size_t piece_count(std::size_t size, std::size_t min_piece_size) {
  // The processor count may be reported as 0, hence the floor of 1. With `min_piece_size` 4, size
  // 10 gives 2 pieces and size 3 gives 1; `min_piece_size` must not be 0.
  const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
  return std::clamp<std::size_t>(size / min_piece_size, 1, std::min(max_pieces, processors));
}

void start_or_run(std::vector<std::jthread>& threads, const std::function<void()>& work) {
  try {
    threads.emplace_back(work);
  } catch (const std::system_error&) {
    work();
  }
}

void run_pieces(std::size_t count, const std::function<void(std::size_t)>& work) {
  if (count == 0) return;
  std::vector<std::jthread> threads;
  threads.reserve(count - 1);
  for (std::size_t piece = 1; piece < count; ++piece)
    start_or_run(threads, [&, piece] { work(piece); });
  work(0);
}

}  // namespace keep
