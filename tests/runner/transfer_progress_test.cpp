#include <gtest/gtest.h>

#include "core/transfer_progress.h"

namespace keep {
namespace {

// Lines arrive at the given clock readings (ms); the throttle started at time 0.
std::vector<long long> reported_lines(const std::vector<long long>& arrivals) {
  long long now = 0;
  TransferThrottle throttle([&] { return now; });
  std::vector<long long> reported;
  for (const long long arrival : arrivals) {
    now = arrival;
    if (throttle.count_line()) reported.push_back(throttle.line_count());
  }
  return reported;
}

TEST(TransferThrottle, ReportsFiveLinesThenOneEveryFortyMilliseconds) {
  EXPECT_EQ(reported_lines({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
            (std::vector<long long>{1, 2, 3, 4, 5}));
  // Line 6 at 39 ms after line 5 is held back; line 7 at 40 ms is reported and restarts the wait.
  EXPECT_EQ(reported_lines({10, 10, 10, 10, 10, 49, 50, 89, 90, 200}),
            (std::vector<long long>{1, 2, 3, 4, 5, 7, 9, 10}));
  // Unreported lines leave the last-event time alone.
  EXPECT_EQ(reported_lines({0, 0, 0, 0, 0, 20, 30, 39, 40}),
            (std::vector<long long>{1, 2, 3, 4, 5, 9}));
  EXPECT_EQ(reported_lines({}), std::vector<long long>{});
}

TEST(TransferThrottle, CountsFromTheStartTime) {
  long long now = 1000;
  TransferThrottle throttle([&] { return now; });
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(throttle.count_line());
  now = 1039;
  EXPECT_FALSE(throttle.count_line());
  EXPECT_EQ(throttle.line_count(), 6);
}

TEST(TransferFileName, TakesTheLastPathSegmentOfTheNamedFile) {
  const struct {
    const char* line;
    const char* file;
  } cases[] = {
      {"//depot/game/Content/Map.umap#3 - updating /ws/game/Content/Map.umap", "Map.umap"},
      {"//depot/a b/c d.txt#1 - added as /ws/a b/c d.txt", "c d.txt"},
      {"edit //depot/game/Source/Main.cpp#7", "Main.cpp"},
      {"Submitting change 42.", "Submitting change 42."},
      {"  Change 42 submitted.  ", "Change 42 submitted."},
      {"C:\\ws\\file.txt - refreshing", "file.txt"},
      {"//depot/dir/", ""},
      {"", ""},
      {"name#with#hashes - x", "name"},
      {"a - b - c/d", "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(transfer_file_name(c.line), c.file) << c.line;
}

}  // namespace
}  // namespace keep
