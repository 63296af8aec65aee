#include "core/parallel_pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <thread>
#include <vector>

namespace keep {
namespace {

TEST(ParallelPieces, CountsPiecesOfAtLeastTheGivenSizeUpToEight) {
  const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
  EXPECT_EQ(piece_count(0, 100), 1u);
  EXPECT_EQ(piece_count(199, 100), 1u);
  EXPECT_EQ(piece_count(300, 100), std::min<std::size_t>(3, processors));
  EXPECT_EQ(piece_count(100000, 100), std::min<std::size_t>(8, processors));
}

// Every piece runs once, the first on the calling thread, and all at once: each waits here until
// all have started.
TEST(ParallelPieces, RunsEveryPieceOnceAndAllAtOnce) {
  for (const std::size_t count : {0u, 1u, 2u, 8u}) {
    std::vector<int> runs(count);
    std::vector<std::thread::id> threads(count);
    std::latch all_started(static_cast<std::ptrdiff_t>(count));
    run_pieces(count, [&](std::size_t piece) {
      ++runs[piece];
      threads[piece] = std::this_thread::get_id();
      all_started.arrive_and_wait();
    });
    EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), static_cast<std::ptrdiff_t>(count));
    if (count > 0) {
      EXPECT_EQ(threads[0], std::this_thread::get_id());
    }
  }
}

}  // namespace
}  // namespace keep
