#include "shell/main_thread_queue.h"

#include <glib.h>
#include <sched.h>

namespace keep {

void MainThreadQueue::post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
  posted_.store(true, std::memory_order_release);
  if (scheduled_ || waiting_) return;
  scheduled_ = true;
  // The idle source keeps the queue alive until it has run, even if the shell is already gone.
  auto* keep_alive = new std::shared_ptr<MainThreadQueue>(shared_from_this());
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::shared_ptr<MainThreadQueue>*>(data))->drain();
        return G_SOURCE_REMOVE;
      },
      keep_alive,
      [](gpointer data) { delete static_cast<std::shared_ptr<MainThreadQueue>*>(data); });
}

void MainThreadQueue::run_arrivals_within(std::chrono::microseconds limit) {
  {
    std::lock_guard lock(mutex_);
    waiting_ = true;
  }
  // A short spin: sleeping and being woken would cost about as much as the wait it spares. It
  // yields the CPU at each turn: the worker may have been woken onto this very CPU, and would wait
  // out the spin.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!posted_.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < deadline) {
    sched_yield();
  }
  // What was posted while waiting scheduled no turn of the main loop, so it is run here.
  run_queued(waiting_);
}

void MainThreadQueue::drain() { run_queued(scheduled_); }

void MainThreadQueue::run_queued(bool& turn) {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    turn = false;
    batch.swap(tasks_);
    posted_.store(false, std::memory_order_relaxed);
  }
  for (auto& task : batch) task();
}

}  // namespace keep
