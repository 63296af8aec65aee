#pragma once
// One FIFO hop to the main thread: functions posted from any thread run on the GTK main loop in the
// order they were posted, so one worker's events and answer reach the page in that order.

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace keep {

class MainThreadQueue : public std::enable_shared_from_this<MainThreadQueue> {
 public:
  void post(std::function<void()> task);

  // Main thread: waits up to `limit` for a posted function and runs the queue in place, so that an
  // answer ready within that time needs neither the main loop's wake-up nor its turn.
  void run_arrivals_within(std::chrono::microseconds limit);

 private:
  // The main loop's turn: runs the queue and lets the next post schedule another.
  void drain();
  // Runs what is queued, clearing `turn` (the flag that asked for this run) as it takes the queue.
  void run_queued(bool& turn);

  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  bool scheduled_ = false;
  bool waiting_ = false;  // the main thread runs what is posted itself
  std::atomic<bool> posted_ = false;
};

}  // namespace keep
