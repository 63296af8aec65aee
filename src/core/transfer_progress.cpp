/*
 * Thins a stream of output lines by count and elapsed time, and cuts a short file name out of a
 * line.
 */
#include "core/transfer_progress.h"

#include <chrono>

#include "core/text.h"

namespace keep {

namespace {
constexpr long long lines_always_reported = 5;
constexpr long long report_interval_ms = 40;
}  // namespace

MillisecondClock steady_millisecond_clock() {
  return [] {
    const auto since_epoch = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<long long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count());
  };
}

TransferThrottle::TransferThrottle(MillisecondClock clock)
    : clock_(std::move(clock)), last_event_ms_(clock_()) {}

bool TransferThrottle::count_line() {
  ++line_count_;
  const long long now = clock_();
  if (line_count_ > lines_always_reported && now - last_event_ms_ < report_interval_ms)
    return false;
  last_event_ms_ = now;
  return true;
}

std::string transfer_file_name(std::string_view line) {
  std::string_view name = line.substr(0, line.find(" - "));
  // A missing mark gives npos, which keeps the whole text; "//depot/a.txt#3 - added" ends as
  // "a.txt".
  name = name.substr(0, name.find('#'));
  const std::size_t separator = name.find_last_of("/\\");
  if (separator != std::string_view::npos) name.remove_prefix(separator + 1);
  return trim(name);
}

}  // namespace keep
