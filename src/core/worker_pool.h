#pragma once
// The async task runtime. Workers are started on demand: a task never waits behind running ones
// while fewer than the cap are busy, so a hung task holds one thread and blocks nothing else.
// A task runs to its end on one worker. A worker that has just finished a task watches the queue
// for a short while before it sleeps, so a task that follows soon starts without a thread's
// wake-up.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace keep {

class WorkerPool {
 public:
  static constexpr unsigned default_max_workers = 256;

  explicit WorkerPool(unsigned max_workers = default_max_workers);
  // Drops the tasks that have not started and waits for the running ones.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void submit(std::function<void()> task);

 private:
  void work();
  // With the lock released: returns once a task is queued or the watch is over.
  void watch_queue();

  const unsigned max_workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  unsigned idle_ = 0;      // waiting or watching
  bool watching_ = false;  // one idle worker at most watches the queue instead of sleeping
  std::atomic<bool> queued_ = false;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace keep
