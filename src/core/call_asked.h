#pragma once
// When the page asked for the command that runs on this thread. A run whose records a call takes
// instead of running p4 itself must have started since then.

#include <chrono>
#include <optional>

namespace keep {

using CallClock = std::chrono::steady_clock;

// The moment the command frame set for this thread; outside a command, the moment of asking.
CallClock::time_point call_asked_at();

// Sets call_asked_at() for this thread while it lives.
class CallAskedAt {
 public:
  explicit CallAskedAt(CallClock::time_point asked);
  ~CallAskedAt();
  CallAskedAt(const CallAskedAt&) = delete;
  CallAskedAt& operator=(const CallAskedAt&) = delete;

 private:
  std::optional<CallClock::time_point> previous_;
};

}  // namespace keep
