/*
 * Calls for the same p4 command can share one process, and these tests pin down when. A
 * SharedJsonRun built first owns the run; one built later with a matching command may join it,
 * which joined() tells. Building starts nothing: p4 runs inside records(), so the order of
 * building, asking and destroying decides each outcome. The fake p4 counts the processes and the
 * recording handle collects the reports.
 */
#include "core/shared_json_run.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>

#include "fake_p4_on_path.h"
#include "recording_app_handle.h"

namespace keep {
namespace {

using namespace std::chrono_literals;
using test_support::FakeP4;

class SharedJsonRunTest : public ::testing::Test {
 protected:
  void SetUp() override { handle = &test_support::fresh_recording_app_handle(); }

  // Keeps the payload texts alone, so the tests compare reports byte for byte, key order included.
  std::vector<std::string> logged() const {
    std::vector<std::string> payloads;
    for (const auto& event : handle->events()) payloads.push_back(event.payload_text);
    return payloads;
  }

  FakeP4 fake_p4;
  test_support::RecordingAppHandle* handle = nullptr;
  const P4Connection ann{"host:1666", "ann", "ws", "/ws"};
  const std::vector<std::string> opened{"opened"};
};

TEST_F(SharedJsonRunTest, JoinsOnlyARunOfTheSameCommandThatStartedSinceTheCallWasAsked) {
  // Read before first is built, so its run cannot have started earlier than this.
  const auto before = CallClock::now();
  SharedJsonRun first(ann, opened, before);
  ASSERT_FALSE(first.joined());
  // The added 1ms puts that case past the start of first even when both clock readings are equal.
  const struct {
    const char* what;
    P4Connection connection;
    std::vector<std::string> args;
    CallClock::time_point asked;
    bool joins;
  } cases[] = {
      {"asked before the run started", ann, opened, before, true},
      {"another workspace root, which p4 is not told",
       {"host:1666", "ann", "ws", "/w2"},
       opened,
       before,
       true},
      {"asked after the run started", ann, opened, CallClock::now() + 1ms, false},
      {"other arguments", ann, {"opened", "-a"}, before, false},
      {"another workspace", {"host:1666", "ann", "ws2", "/ws"}, opened, before, false},
      {"another user", {"host:1666", "bob", "ws", "/ws"}, opened, before, false},
      {"another server", {"host:1667", "ann", "ws", "/ws"}, opened, before, false},
  };
  for (const auto& c : cases) {
    // Destroyed at the end of each pass, which leaves first as the only other object alive for the
    // next case.
    const SharedJsonRun other(c.connection, c.args, c.asked);
    EXPECT_EQ(other.joined(), c.joins) << c.what;
  }
  EXPECT_TRUE(fake_p4.runs().empty());
}

TEST_F(SharedJsonRunTest, CallsThatJoinGetTheSameRecordsOfOneRunAndEachReportsIt) {
  fake_p4.script({R"(stdout {"change":"7","depotFile":"//depot/a"})",
                  R"(stdout {"change":"default","depotFile":"//depot/b"})"});
  const auto asked = CallClock::now();
  SharedJsonRun first(ann, opened, asked);
  SharedJsonRun second(ann, opened, asked);
  ASSERT_TRUE(second.joined());
  // Asks on a second thread so that the two calls can overlap; either may get there first.
  auto joined = std::async(std::launch::async, [&] { return second.records(); });
  const SharedRecords own = first.records();
  const SharedRecords shared = joined.get();

  EXPECT_EQ(own, shared);
  ASSERT_TRUE(own->ok()) << own->error();
  ASSERT_EQ(own->value().size(), 2u);
  EXPECT_EQ(*own->value()[1].text("depotFile"), "//depot/b");
  EXPECT_EQ(fake_p4.runs().size(), 1u);
  const std::string report = R"({"cmd":"p4 opened","count":2,"err":null,"ok":true})";
  // Two reports for one process: reporting goes by caller, not by p4 run.
  EXPECT_EQ(logged(), (std::vector<std::string>{report, report}));
}

TEST_F(SharedJsonRunTest, AFailedRunIsEveryJoinersFailure) {
  fake_p4.script({"stderr Perforce client error:", "stderr \tConnect to server failed.", "exit 1"});
  const auto asked = CallClock::now();
  SharedJsonRun first(ann, opened, asked);
  SharedJsonRun second(ann, opened, asked);
  ASSERT_TRUE(second.joined());
  const std::string error = "Perforce client error:\n\tConnect to server failed.";
  // Second asks only after the run has ended, yet gets its error, because it joined beforehand.
  EXPECT_EQ(first.records()->error(), error);
  EXPECT_EQ(second.records()->error(), error);
  EXPECT_EQ(fake_p4.runs().size(), 1u);
  const std::string report =
      R"({"cmd":"p4 opened","count":0,"err":"Perforce client error:\n\tConnect to server failed.","ok":false})";
  EXPECT_EQ(logged(), (std::vector<std::string>{report, report}));
}

TEST_F(SharedJsonRunTest, AJoinerRunsP4ItselfWhenTheRunItJoinedNeverRan) {
  fake_p4.script({R"(stdout {"change":"7"})"});
  const auto asked = CallClock::now();
  // Optional, so that the owner can be destroyed before anyone asks for records.
  std::optional<SharedJsonRun> first(std::in_place, ann, opened, asked);
  SharedJsonRun second(ann, opened, asked);
  ASSERT_TRUE(second.joined());
  // The owner goes without having run p4, so second has no result to take over and must start the
  // one run counted below.
  first.reset();
  const SharedRecords records = second.records();
  ASSERT_TRUE(records->ok()) << records->error();
  EXPECT_EQ(records->value().size(), 1u);
  EXPECT_EQ(fake_p4.runs().size(), 1u);
}

TEST_F(SharedJsonRunTest, ARunThatEndedIsNotJoined) {
  const auto asked = CallClock::now();
  SharedJsonRun first(ann, opened, asked);
  ASSERT_TRUE(first.records()->ok());
  // Same command and same asked time, with first still alive: only the finished run rules out
  // joining.
  SharedJsonRun later(ann, opened, asked);
  EXPECT_FALSE(later.joined());
  ASSERT_TRUE(later.records()->ok());
  EXPECT_EQ(fake_p4.runs().size(), 2u);
}

}  // namespace
}  // namespace keep
