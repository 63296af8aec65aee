#include "core/worker_pool.h"

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <memory>
#include <set>

#include <gtest/gtest.h>

namespace keep {
namespace {

TEST(WorkerPool, RunsAsManyTasksAtOnceAsItMayHaveWorkers) {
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
    std::unique_lock lock(mutex);
    all_arrived.wait_for(lock, std::chrono::minutes(1), [&] { return arrived == workers; });
  }
  EXPECT_EQ(arrived, workers);
  EXPECT_EQ(threads.size(), workers);
  EXPECT_FALSE(threads.contains(std::this_thread::get_id()));
}

TEST(WorkerPool, HungTasksHoldBackNothingElse) {
  // More hung tasks than this machine has processors: the pool grows past them.
  const unsigned hung = std::thread::hardware_concurrency() + 2;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> other_ran;
  {
    WorkerPool pool;
    for (unsigned i = 0; i < hung; ++i) pool.submit([released] { released.wait(); });
    pool.submit([&] { other_ran.set_value(); });
    EXPECT_EQ(other_ran.get_future().wait_for(std::chrono::minutes(1)), std::future_status::ready);
    release.set_value();
  }
}

// Sets its promise when destroyed: tells when a queued task was dropped or has run.
struct DropSignal {
  explicit DropSignal(std::shared_ptr<std::promise<void>> promise) : promise(std::move(promise)) {}
  DropSignal(DropSignal&&) = default;
  DropSignal(const DropSignal& other) = default;
  ~DropSignal() {
    if (promise.use_count() == 1) promise->set_value();
  }
  std::shared_ptr<std::promise<void>> promise;
};

TEST(WorkerPool, DropsQueuedTasksAndWaitsForRunningOnesWhenItGoesAway) {
  std::promise<void> running_started;
  std::promise<void> release_running;
  auto dropped = std::make_shared<std::promise<void>>();
  std::future<void> dropped_future = dropped->get_future();
  std::atomic<bool> running_ended = false;
  std::atomic<bool> queued_ran = false;
  auto pool = std::make_unique<WorkerPool>(1);
  pool->submit([&, released = release_running.get_future().share()] {
    running_started.set_value();
    released.wait();
    running_ended = true;
  });
  pool->submit([&queued_ran, signal = DropSignal(std::move(dropped))] { queued_ran = true; });
  running_started.get_future().wait();
  std::thread closer([&] { pool.reset(); });
  // The queued task is gone before the running one may end.
  dropped_future.wait();
  release_running.set_value();
  closer.join();
  EXPECT_TRUE(running_ended);
  EXPECT_FALSE(queued_ran);
}

TEST(WorkerPool, TasksRightAfterOthersStillStartAtOnce) {
  // Both workers have just finished, one watching the queue and one asleep: of two tasks queued
  // now, the second must not wait for the first, which waits for it.
  WorkerPool pool(2);
  for (int round = 0; round < 20; ++round) {
    std::latch both_started(2);
    for (int i = 0; i < 2; ++i) pool.submit([&] { both_started.arrive_and_wait(); });
    both_started.wait();
    std::promise<void> second_ran;
    std::promise<bool> first_saw_it;
    std::shared_future<void> second = second_ran.get_future().share();
    pool.submit([&, second] {
      first_saw_it.set_value(second.wait_for(std::chrono::seconds(10)) ==
                             std::future_status::ready);
    });
    pool.submit([&] { second_ran.set_value(); });
    ASSERT_TRUE(first_saw_it.get_future().get()) << "round " << round;
  }
}

TEST(WorkerPool, ZeroWorkersStillRunsTasks) {
  std::promise<void> ran;
  WorkerPool pool(0);
  pool.submit([&] { ran.set_value(); });
  EXPECT_EQ(ran.get_future().wait_for(std::chrono::minutes(1)), std::future_status::ready);
}

}  // namespace
}  // namespace keep
