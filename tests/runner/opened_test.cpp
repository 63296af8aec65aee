/*
 * Runs p4_opened and p4_opened_all against the fake p4 and checks what the child process was
 * given, what the caller gets back and what the app handle recorded. Each test gets its own fake,
 * a fresh recording handle and a state with a connection. A test that sets no script gets an empty
 * one, which ends with exit code 0 and no output.
 */
#include <gtest/gtest.h>

#include "fake_p4_on_path.h"
#include "perforce/opened.h"
#include "recording_app_handle.h"

namespace keep {
namespace {

using nlohmann::json;
using test_support::FakeP4;

class Opened : public ::testing::Test {
 protected:
  void SetUp() override {
    handle = &test_support::fresh_recording_app_handle();
    state.replace({"host:1666", "ann", "ws", "/ws"});
  }
  FakeP4 fake_p4;
  test_support::RecordingAppHandle* handle = nullptr;
  AppState state;
};

// A slash or backslash at the end of the scope is replaced, not doubled: "//depot/game\" gives
// "//depot/game/...". An empty scope adds no path, but a single blank counts as a path and gives "
// /...".
TEST_F(Opened, RunsOpenedWithTheScopeWildcardOrNoPathAtAll) {
  const struct {
    bool all;
    const char* scope;
    std::vector<std::string> args;
  } cases[] = {
      {false, "", {"opened"}},
      {true, "", {"opened", "-a"}},
      {false, "//depot/game", {"opened", "//depot/game/..."}},
      {false, "//depot/game/", {"opened", "//depot/game/..."}},
      {true, "//depot/game\\", {"opened", "-a", "//depot/game/..."}},
      {false, " ", {"opened", " /..."}},
  };
  for (const auto& c : cases) {
    const CommandResult result = c.all ? p4_opened_all(state, c.scope) : p4_opened(state, c.scope);
    EXPECT_EQ(result.kind, CommandResult::Kind::json);
    json argv = fake_p4.runs().back()["argv"];
    // The first nine entries are the program name, three option pairs for port, user and client,
    // then -ztag and -Mj; the command's own arguments follow.
    const std::vector<std::string> own(argv.begin() + 9, argv.end());
    EXPECT_EQ(own, c.args) << c.scope;
    EXPECT_EQ(json(std::vector<std::string>(argv.begin(), argv.begin() + 9)),
              json({"p4", "-p", "host:1666", "-u", "ann", "-c", "ws", "-ztag", "-Mj"}));
  }
}

// The keys within a record come out sorted, but the records do not: b.txt stays ahead of a.txt.
TEST_F(Opened, AnswersTheRecordsUnchangedInOutputOrder) {
  fake_p4.script({
      R"(stdout {"depotFile":"//depot/game/b.txt","clientFile":"//ws/game/b.txt","rev":"3","haveRev":"3","action":"edit","change":"default","type":"text","user":"ann","client":"ws"})",
      R"(stdout {"depotFile":"//depot/game/a.txt","action":"add","change":"12","type":"binary+l","ourLock":""})",
  });
  const CommandResult result = p4_opened_all(state, "//depot/game");
  ASSERT_EQ(result.kind, CommandResult::Kind::json);
  EXPECT_EQ(
      result.body,
      R"([{"action":"edit","change":"default","client":"ws","clientFile":"//ws/game/b.txt","depotFile":"//depot/game/b.txt","haveRev":"3","rev":"3","type":"text","user":"ann"},)"
      R"({"action":"add","change":"12","depotFile":"//depot/game/a.txt","ourLock":"","type":"binary+l"}])");
  const auto recorded = handle->take();
  ASSERT_EQ(recorded.size(), 1u);
  // The recorded command leaves out the connection and JSON options.
  EXPECT_EQ(recorded[0].payload_text,
            R"({"cmd":"p4 opened -a //depot/game/...","count":2,"err":null,"ok":true})");
}

// The message is an information record, which is dropped, so an empty list remains and not an
// error.
TEST_F(Opened, NothingOpenIsAnEmptyList) {
  fake_p4.script(
      {R"(stdout {"data":"//depot/game/... - file(s) not opened on this client.\n","generic":17,"severity":2})"});
  const CommandResult result = p4_opened(state, "//depot/game");
  EXPECT_EQ(result.kind, CommandResult::Kind::json);
  EXPECT_EQ(result.body, "[]");
}

// With no records and exit code 1, standard error becomes the answer; its last line feed is
// trimmed, the inner line feed and tab stay.
TEST_F(Opened, AnswersTheRunnersErrorUnchanged) {
  fake_p4.script({"stderr Perforce client error:", "stderr \tConnect to server failed.", "exit 1"});
  const CommandResult result = p4_opened(state, "");
  EXPECT_EQ(result.kind, CommandResult::Kind::error);
  EXPECT_EQ(result.body, "Perforce client error:\n\tConnect to server failed.");
}

TEST_F(Opened, WithoutAConnectionRunsNothing) {
  // Clears the connection that SetUp put in.
  state.replace({});
  for (const CommandResult& result : {p4_opened(state, "//depot"), p4_opened_all(state, "")}) {
    EXPECT_EQ(result.kind, CommandResult::Kind::error);
    EXPECT_EQ(result.body, "No active connection");
  }
  // Neither a process nor a recorded event may come from the refused calls.
  EXPECT_TRUE(fake_p4.runs().empty());
  EXPECT_TRUE(handle->take().empty());
}

}  // namespace
}  // namespace keep
