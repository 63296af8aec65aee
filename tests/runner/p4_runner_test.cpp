/*
 * Runs the JSON, text and streamed p4 runners against a scripted fake p4 placed on PATH, then
 * checks three things: the answer, the argument list the fake recorded, and the events sent to a
 * recording app handle. The usual order in a test is script, run, then read runs and events.
 * Reading events also empties the handle, so a second read in one test shows just what came after
 * the first. Event order matters: the "p4-log" entry closes a run, after the "p4-transfer" events
 * of a streamed one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "core/p4_runner.h"
#include "fake_p4_on_path.h"
#include "recording_app_handle.h"

namespace keep {
namespace {

using nlohmann::json;
using test_support::FakeP4;
using namespace std::chrono_literals;

class P4Runner : public ::testing::Test {
 protected:
  // The fixture keeps a pointer to a handle it does not own; asking for a fresh one before each
  // test keeps events of earlier tests out of the comparisons.
  void SetUp() override { handle = &test_support::fresh_recording_app_handle(); }

  // Every event as {"name": payload}, in emit order.
  json events() {
    // Payloads are compared as parsed JSON here, which ignores key order. Tests that care about
    // the order of keys read payload_text instead.
    json list = json::array();
    for (const auto& event : handle->take()) list.push_back({{event.name, event.payload}});
    return list;
  }
  // Derives "ok" from the error: a null err means ok is true, a text means false. A log entry
  // where the two disagree therefore cannot be built here.
  static json log(const std::string& cmd, long long count, const json& err) {
    return {{"p4-log", {{"cmd", cmd}, {"count", count}, {"err", err}, {"ok", err.is_null()}}}};
  }

  FakeP4 fake_p4;
  test_support::RecordingAppHandle* handle = nullptr;
  // The first three values come back in the expected argument lists as -p, -u and -c; the fourth,
  // the root, does not appear there.
  P4Connection connection{"host:1666", "ann", "ws", "/ws"};
};

TEST_F(P4Runner, JsonRunGivesRecordsAndLogsThemInKeyOrder) {
  // The middle record has "data" but no error fields. It is neither a result nor a failure: it is
  // left out, and the logged count is 2 for three printed lines.
  fake_p4.script({R"(stdout {"depotFile":"//depot/a","change":"default"})",
                  R"(stdout {"data":"//depot/b - also opened","level":0})",
                  R"(stdout {"depotFile":"//depot/c","change":"7"})"});
  auto records = run_p4_json(connection, {"opened", "", "//depot/..."});
  ASSERT_TRUE(records);
  EXPECT_EQ(
      records_to_json(records.value()),
      R"([{"change":"default","depotFile":"//depot/a"},{"change":"7","depotFile":"//depot/c"}])");
  // The empty argument must reach p4 as an argument of its own. The connection and format flags
  // stand before the command, and the log text below leaves them out.
  EXPECT_EQ(fake_p4.runs()[0]["argv"], json({"p4", "-p", "host:1666", "-u", "ann", "-c", "ws",
                                             "-ztag", "-Mj", "opened", "", "//depot/..."}));
  const auto recorded = handle->take();
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].name, "p4-log");
  // An empty argument leaves two neighbouring blanks.
  EXPECT_EQ(recorded[0].payload_text,
            R"({"cmd":"p4 opened  //depot/...","count":2,"err":null,"ok":true})");
}

TEST_F(P4Runner, JsonRunFailsOnAnErrorRecordAndLogsCountZero) {
  // Two good records come before the error record, yet the whole run fails: they are dropped and
  // the count is 0, not 2. The line break at the end of the message is trimmed.
  fake_p4.script({R"(stdout {"depotFile":"//depot/a"})", R"(stdout {"depotFile":"//depot/b"})",
                  R"(stdout {"data":"Client 'ws' unknown.\n","generic":2,"severity":3})"});
  auto records = run_p4_json_cmd(connection, "edit", {"//depot/a", "//depot/b"});
  ASSERT_FALSE(records);
  EXPECT_EQ(records.error(), "Client 'ws' unknown.");
  EXPECT_EQ(fake_p4.runs()[0]["argv"].back(), "//depot/b");
  EXPECT_EQ(events(), json::array({log("p4 edit //depot/a //depot/b", 0, "Client 'ws' unknown.")}));
}

TEST_F(P4Runner, JsonRunTreatsASignalAsFailure) {
  // A complete record was printed before the signal. It must not be returned, since a killed p4
  // may have had more to say.
  fake_p4.script({R"(stdout {"depotFile":"//depot/a"})", "signal 9"});
  auto records = run_p4_json(connection, {"opened"});
  ASSERT_FALSE(records);
  EXPECT_EQ(records.error(), "p4 terminated by signal 9");
  EXPECT_EQ(events(), json::array({log("p4 opened", 0, "p4 terminated by signal 9")}));
}

TEST_F(P4Runner, StartFailureIsReportedAndLogged) {
  // Replacing PATH hides the fake as well, so no p4 can be found by any of the three runners.
  setenv("PATH", "/nonexistent-keep-folder", 1);  // FakeP4 restores PATH
  auto records = run_p4_json(connection, {"info"});
  ASSERT_FALSE(records);
  EXPECT_EQ(records.error(), "Failed to start p4: program not found");
  auto text = run_p4_text(connection, {"sync", "-n"});
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error(), "Failed to start p4: program not found");
  auto streamed = run_p4_streamed(connection, {"sync"}, "sync");
  ASSERT_FALSE(streamed);
  EXPECT_EQ(streamed.error(), "Failed to start p4: program not found");
  // A run that never started still leaves one log entry, with count 0 and the same text the caller
  // gets.
  EXPECT_EQ(events(), json::array({log("p4 info", 0, "Failed to start p4: program not found"),
                                   log("p4 sync -n", 0, "Failed to start p4: program not found"),
                                   log("p4 sync", 0, "Failed to start p4: program not found")}));
}

TEST_F(P4Runner, OnlyAP4ThatNeverStartedIsAStartFailure) {
  // SIGCHLD ignored while p4 runs: the kernel reaps it and the wait fails after a good start.
  const auto started = fake_p4.folder() / "started";
  const auto go_on = fake_p4.folder() / "go-on";
  // The two files order the steps: p4 shows that it runs, the thread changes the signal handling,
  // and only then may p4 finish. Ignoring SIGCHLD before the start would test another case, and
  // doing it after p4's exit could be too late to make the wait fail.
  fake_p4.script({"touch " + started.string(), "wait-for " + go_on.string(), "stdout {}"});
  std::thread ignorer([&] {
    while (!std::filesystem::exists(started)) std::this_thread::sleep_for(1ms);
    std::signal(SIGCHLD, SIG_IGN);
    std::ofstream{go_on};
  });
  auto records = run_p4_json(connection, {"info"});
  // Joined before the default is restored, so the thread cannot switch SIGCHLD back to ignored
  // afterwards and upset later runs.
  ignorer.join();
  std::signal(SIGCHLD, SIG_DFL);
  ASSERT_FALSE(records);
  EXPECT_EQ(records.error(), "No child processes (os error 10)");

  // One byte more than the cap: 256 * 1024 * 1024 = 268435456.
  fake_p4.script({"stdout-bytes 268435457"});
  auto text = run_p4_text(connection, {"print", "//depot/huge"});
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error(), "Output too large: more than 256 MiB from p4");
  EXPECT_EQ(events(), json::array({log("p4 info", 0, "No child processes (os error 10)"),
                                   log("p4 print //depot/huge", 0, text.error())}));
}

TEST_F(P4Runner, EveryRunnerAnswersAtOnceWhenP4NeverStopsWriting) {
  const std::string too_large = "Output too large: more than 256 MiB from p4";
  // The JSON runner answers with records, so its lambda turns them into a fixed text and passes a
  // failure on. That gives all three the same result type and lets one loop drive them.
  const std::vector<std::function<Result<std::string>()>> runners = {
      [&]() -> Result<std::string> {
        auto records = run_p4_json(connection, {"info"});
        if (!records) return records.failure();
        return std::string("records");
      },
      [&] { return run_p4_text(connection, {"info"}); },
      [&] { return run_p4_streamed(connection, {"info"}, "sync"); }};
  // Both outputs are tried, because a limit on standard output alone would leave a p4 that floods
  // standard error running forever.
  for (const char* step : {R"(stdout-endless {"serverAddress":"x"})", "stderr-endless oops"}) {
    for (std::size_t i = 0; i < runners.size(); ++i) {
      SCOPED_TRACE(std::string(step) + ", runner " + std::to_string(i));
      fake_p4.script({step});
      auto answer = runners[i]();
      ASSERT_FALSE(answer);
      EXPECT_EQ(answer.error(), too_large);
      // Only the last event is compared: a streamed run may have sent progress before it hit the
      // cap. Reading also empties the handle for the next round.
      EXPECT_EQ(events().back(), log("p4 info", 0, too_large));
    }
  }
}

TEST_F(P4Runner, TextRunAnswersTrimmedOutputAndCountsItsLines) {
  // Blank output at both ends is trimmed, while the \r\n inside stays. The bytes C7 E0 are not
  // UTF-8 and are decoded as windows-1251. Three lines remain, hence count 3, and standard error
  // plays no part at exit 0.
  fake_p4.script({"stdout ", "stdout //depot/a#1 - opened for edit",
                  "stdout-raw \xC7\xE0\\r\\nthird\\n\\n", "stderr ignored", "exit 0"});
  auto text = run_p4_text(connection, {"edit", "//depot/a"});
  ASSERT_TRUE(text);
  EXPECT_EQ(text.value(), "//depot/a#1 - opened for edit\n\xD0\x97\xD0\xB0\r\nthird");
  EXPECT_EQ(fake_p4.runs()[0]["argv"],
            json({"p4", "-p", "host:1666", "-u", "ann", "-c", "ws", "edit", "//depot/a"}));
  EXPECT_EQ(events(), json::array({log("p4 edit //depot/a", 3, nullptr)}));

  // With exit 1 the trimmed standard error becomes the failure text.
  fake_p4.script({"stderr  Change 5 unknown. ", "exit 1"});
  text = run_p4_text(connection, {"describe", "5"});
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error(), "Change 5 unknown.");
  EXPECT_EQ(events(), json::array({log("p4 describe 5", 0, "Change 5 unknown.")}));
}

TEST_F(P4Runner, StreamedRunSendsThrottledProgressThenTheLastEventThenTheLog) {
  std::vector<std::string> script;
  for (int i = 1; i <= 10; ++i) {
    script.push_back("stdout-raw //depot/game/f" + std::to_string(i) +
                     ".txt#1 - added as /ws/f.txt\\r\\n");
  }
  fake_p4.script(script);
  // A clock that never moves: only the first five lines are reported.
  auto output =
      run_p4_streamed(connection, {"sync", "//depot/game/..."}, "sync", [] { return 0LL; });
  ASSERT_TRUE(output);
  // The \r of each line is gone from the returned text, unlike in a text run, and the final line
  // break is dropped too.
  EXPECT_TRUE(output.value().starts_with("//depot/game/f1.txt#1 - added as /ws/f.txt\n"));
  EXPECT_TRUE(output.value().ends_with("f10.txt#1 - added as /ws/f.txt"));
  json expected = json::array();
  for (int i = 1; i <= 5; ++i) {
    expected.push_back({{"p4-transfer",
                         {{"count", i},
                          {"done", false},
                          {"file", "f" + std::to_string(i) + ".txt"},
                          {"op", "sync"}}}});
  }
  expected.push_back({{"p4-transfer", {{"count", 10}, {"done", true}, {"op", "sync"}}}});
  expected.push_back(log("p4 sync //depot/game/...", 10, nullptr));
  EXPECT_EQ(events(), expected);
  EXPECT_EQ(fake_p4.runs()[0]["argv"],
            json({"p4", "-p", "host:1666", "-u", "ann", "-c", "ws", "sync", "//depot/game/..."}));
}

TEST_F(P4Runner, StreamedRunReportsEveryLineWhenTheClockMovesFortyMilliseconds) {
  fake_p4.script(
      {"stdout a", "stdout", "stdout c", "stdout d", "stdout e", "stdout f", "stdout-raw g"});
  long long now = 0;
  auto output =
      run_p4_streamed(connection, {"submit", "-c", "5"}, "submit", [&] { return now += 40; });
  ASSERT_TRUE(output);
  EXPECT_EQ(output.value(), "a\n\nc\nd\ne\nf\ng");
  const auto recorded = handle->take();
  // Seven progress events, the last event and the log entry.
  ASSERT_EQ(recorded.size(), 9u);
  EXPECT_EQ(recorded[1].payload_text, R"({"count":2,"done":false,"file":"","op":"submit"})");
  EXPECT_EQ(recorded[6].payload,
            json({{"count", 7}, {"done", false}, {"file", "g"}, {"op", "submit"}}));
  EXPECT_EQ(recorded[7].payload_text, R"({"count":7,"done":true,"op":"submit"})");
}

TEST_F(P4Runner, StreamedRunKeepsReadingPastOutputThatIsNotUtf8) {
  fake_p4.script({"stdout one", "stdout \xC7\xE0", "stdout three",
                  "stderr-raw \xCE\xF8\xE8\xE1\xEA\xE0", "exit 1"});
  auto output = run_p4_streamed(connection, {"sync"}, "sync", [] { return 0LL; });
  ASSERT_FALSE(output);
  // The failure text is the decoded standard error: windows-1251 for "Oshibka".
  EXPECT_EQ(output.error(), "\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0");
  const json recorded = events();
  // Three lines, the last event and the log entry. A failed run still sends "done": true with the
  // 3 lines it saw, while its log entry counts 0.
  ASSERT_EQ(recorded.size(), 5u);
  EXPECT_EQ(recorded[1]["p4-transfer"]["file"], "\xD0\x97\xD0\xB0");
  EXPECT_EQ(recorded[3], json({{"p4-transfer", {{"count", 3}, {"done", true}, {"op", "sync"}}}}));
  EXPECT_EQ(recorded[4], log("p4 sync", 0, output.error()));
}

TEST_F(P4Runner, StreamedRunWithNoOutputSendsOnlyTheLastEvent) {
  // Text on standard error does not make a run fail when the exit code is 0.
  fake_p4.script({"stderr File(s) up-to-date.", "exit 0"});
  auto output = run_p4_streamed(connection, {"sync"}, "sync");
  ASSERT_TRUE(output);
  EXPECT_EQ(output.value(), "");
  EXPECT_EQ(events(),
            json::array({json{{"p4-transfer", {{"count", 0}, {"done", true}, {"op", "sync"}}}},
                         log("p4 sync", 0, nullptr)}));
}

TEST_F(P4Runner, StreamedRunFailsWhenKilledAndWithStandardError) {
  // Standard error is empty here as in the run below, so a signal has to be a failure by itself.
  fake_p4.script({"stdout a", "signal 15"});
  auto output = run_p4_streamed(connection, {"sync"}, "sync");
  ASSERT_FALSE(output);
  EXPECT_EQ(output.error(), "p4 terminated by signal 15");

  fake_p4.script({"stdout a", "exit 1"});
  output = run_p4_streamed(connection, {"sync"}, "sync");
  ASSERT_TRUE(output);  // exit 1 with an empty standard error is a success
  EXPECT_EQ(output.value(), "a");
}

TEST_F(P4Runner, LogWritesKeysInOrderAndEscapesTheCommand) {
  // Count, ok and error are written as given: the 4 stays beside a failure, since the zero count
  // of failed runs is chosen by the runners. The empty last argument leaves a blank at the end of
  // the command.
  log_p4_command({"describe", "-s", "a\"b\\c\n", ""}, 4, false, std::string("bad\tthing"));
  const auto recorded = handle->take();
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].payload_text,
            R"({"cmd":"p4 describe -s a\"b\\c\n ","count":4,"err":"bad\tthing","ok":false})");
  // Without arguments the blank after "p4" stays.
  log_p4_command({}, 0, true, std::nullopt);
  EXPECT_EQ(handle->take().at(0).payload_text, R"({"cmd":"p4 ","count":0,"err":null,"ok":true})");
}

}  // namespace
}  // namespace keep
