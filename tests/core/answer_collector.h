#pragma once
// Collects a dispatcher's answers from worker threads, with the thread each one arrived on.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "commands/command_dispatcher.h"

namespace keep::test_support {

struct Answer {
  CommandResult result;
  std::thread::id thread;
};

class AnswerCollector {
 public:
  Respond respond() {
    return [this](CommandResult result) {
      std::lock_guard lock(mutex_);
      answers_.push_back({std::move(result), std::this_thread::get_id()});
      arrived_.notify_all();
    };
  }

  // Waits until `count` answers have arrived; false only if they never do (a hang guard, not a
  // measurement).
  bool wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::minutes(1),
                             [&] { return answers_.size() >= count; });
  }

  std::vector<Answer> answers() {
    std::lock_guard lock(mutex_);
    return answers_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Answer> answers_;
};

}  // namespace keep::test_support
