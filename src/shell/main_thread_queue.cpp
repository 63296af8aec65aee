#include "shell/main_thread_queue.h"

#include <glib.h>

namespace keep {

void MainThreadQueue::post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
  if (scheduled_) return;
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

void MainThreadQueue::drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(tasks_);
    scheduled_ = false;
  }
  for (auto& task : batch) task();
}

}  // namespace keep
