#pragma once
// What the streamed runner tells the page while p4 prints: which lines to report and the file
// each one names.

#include <functional>
#include <string>
#include <string_view>

namespace keep {

// A monotonic clock read in whole milliseconds.
using MillisecondClock = std::function<long long()>;
MillisecondClock steady_millisecond_clock();

// Lines 1 to 5 are reported; after that a line only when at least 40 ms have passed since the
// last reported line (or since the start). Needs no timer, one clock reading per line.
class TransferThrottle {
 public:
  explicit TransferThrottle(MillisecondClock clock);
  // Counts one more line; true when it is to be reported.
  bool count_line();
  long long line_count() const { return line_count_; }

 private:
  MillisecondClock clock_;
  long long line_count_ = 0;
  long long last_event_ms_;
};

// The part before " - ", then before "#", then after the last "/" or "\", trimmed.
std::string transfer_file_name(std::string_view line);

}  // namespace keep
