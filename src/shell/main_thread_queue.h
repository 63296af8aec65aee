#pragma once
// One FIFO hop to the main thread: functions posted from any thread run on the GTK main loop in the
// order they were posted, so one worker's events and answer reach the page in that order.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace keep {

class MainThreadQueue : public std::enable_shared_from_this<MainThreadQueue> {
 public:
  void post(std::function<void()> task);

 private:
  void drain();

  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  bool scheduled_ = false;
};

}  // namespace keep
