#include "core/worker_pool.h"

#include <sched.h>

#include <algorithm>
#include <utility>

namespace keep {

namespace {

// About the time between two calls of a page that waits for each answer before the next call.
constexpr std::chrono::microseconds watch_time{1000};

}  // namespace

// At least one worker, so every task runs.
WorkerPool::WorkerPool(unsigned max_workers) : max_workers_(std::max(max_workers, 1u)) {}

WorkerPool::~WorkerPool() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    tasks_.clear();
    threads.swap(threads_);
  }
  wake_.notify_all();
  for (std::thread& thread : threads) thread.join();
}

void WorkerPool::submit(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    tasks_.push_back(std::move(task));
    queued_.store(true, std::memory_order_release);
    if (idle_ < tasks_.size() && threads_.size() < max_workers_) {
      threads_.emplace_back([this] { work(); });
      return;
    }
    // The watching worker takes the first task without being woken.
    if (watching_ && tasks_.size() == 1) return;
  }
  wake_.notify_one();
}

void WorkerPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    if (!watching_ && tasks_.empty()) {
      watching_ = true;
      lock.unlock();
      watch_queue();
      lock.lock();
      watching_ = false;
    }
    wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
    --idle_;
    if (stopping_) return;
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    queued_.store(!tasks_.empty(), std::memory_order_relaxed);
    lock.unlock();
    task();
    task = nullptr;  // its captures go before the next wait
    lock.lock();
  }
}

void WorkerPool::watch_queue() {
  const auto until = std::chrono::steady_clock::now() + watch_time;
  // Yielding at each turn lets a thread woken onto this CPU, such as the one waiting for this
  // worker's answer, run at once instead of after the watch.
  while (!queued_.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < until) {
    sched_yield();
  }
}

}  // namespace keep
