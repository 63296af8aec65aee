#include "core/worker_pool.h"

#include <atomic>
#include <chrono>
#include <set>

#include <gtest/gtest.h>

namespace keep {
namespace {

TEST(WorkerPool, RunsAsManyTasksAtOnceAsItHasWorkers) {
  constexpr unsigned workers = 4;
  std::mutex mutex;
  std::condition_variable all_arrived;
  unsigned arrived = 0;
  std::set<std::thread::id> threads;
  {
    WorkerPool pool(workers);
    for (unsigned i = 0; i < workers; ++i) {
      pool.submit([&] {
        std::unique_lock lock(mutex);
        threads.insert(std::this_thread::get_id());
        ++arrived;
        all_arrived.notify_all();
        // Each task blocks until all have started: only possible with one worker per task.
        all_arrived.wait_for(lock, std::chrono::minutes(1), [&] { return arrived == workers; });
      });
    }
  }
  EXPECT_EQ(arrived, workers);
  EXPECT_EQ(threads.size(), workers);
  EXPECT_FALSE(threads.contains(std::this_thread::get_id()));
}

TEST(WorkerPool, RunsEveryQueuedTaskBeforeItGoesAway) {
  std::atomic<int> ran = 0;
  {
    WorkerPool pool(2);
    for (int i = 0; i < 1000; ++i) pool.submit([&] { ++ran; });
  }
  EXPECT_EQ(ran, 1000);
}

TEST(WorkerPool, ZeroWorkersStillRunsTasks) {
  std::atomic<int> ran = 0;
  {
    WorkerPool pool(0);
    pool.submit([&] { ++ran; });
  }
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace keep
