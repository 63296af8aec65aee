/*
 * Drives commands in two ways: straight through run_command_frame on the test's own thread, and
 * through command_dispatcher with a real WorkerPool. The frame tests wire small bodies that write
 * what they receive into one global record, which the fixture clears before each test. The
 * dispatcher tests gather answers in an AnswerCollector and keep the pool in an inner block, so
 * its workers have ended before the final checks. Where a p4 process matters, a shell script of
 * that name is put on PATH and leaves a file that shows whether, or how often, it ran.
 */
#include "commands/command_frame.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "answer_collector.h"
#include "commands/command_dispatcher.h"
#include "path_prefix.h"
#include "temp_folder.h"

namespace keep {
namespace {

using nlohmann::json;

struct SeenCall {
  int calls = 0;
  P4Connection connection;
  std::string text;
  std::vector<std::string> list;
  bool flag = false;
  std::uint64_t count = 0;
};
// Global because the bodies are plain functions with no fixture to write to. Tests that use it
// must start from the reset in SetUp, or counts carry over.
SeenCall seen;

CommandResult record_call(const AppState& state, const std::string& text,
                          const std::vector<std::string>& list, bool flag, std::uint64_t count) {
  // The old count is read before the whole record is replaced, so calls adds up while the other
  // fields show the latest call alone.
  seen = {seen.calls + 1, state.copy(), text, list, flag, count};
  // The keys are deliberately out of alphabetical order: nlohmann::json sorts object keys, so
  // parsing and dumping this text again would give {"a":[2],"z":1} and fail the comparison of the
  // body.
  return CommandResult::json(R"({"z":1,"a":[2]})");
}

CommandResult answer_bytes(const std::string& text) {
  ++seen.calls;
  // The explicit length 2 keeps the NUL byte; built from the bare literal, the string would end
  // before it and be empty.
  return CommandResult::bytes(text + std::string("\0\xff", 2));
}

CommandResult sign_in(AppState& state, const std::string& port) {
  state.replace({port, "ann", "", ""});
  return CommandResult::json("null");
}

CommandResult throw_fault() { throw std::runtime_error("body fault"); }

class CommandFrame : public ::testing::Test {
 protected:
  void SetUp() override { seen = {}; }

  std::vector<CommandResult> run(const CommandEntry& command, const char* args) {
    std::vector<CommandResult> answers;
    // The callback holds a reference to the local vector, so it must not be called once run has
    // returned.
    run_command_frame(command, state_, json::parse(args),
                      [&](CommandResult result) { answers.push_back(std::move(result)); });
    return answers;
  }

  AppState state_;
};

TEST_F(CommandFrame, HandsTheStateAndArgumentsToTheBodyInDeclarationOrder) {
  state_.replace({"ssl:host:1666", "ann", "ws", "/w"});
  const CommandEntry command = wired("record_call", record_call, "text", "list", "flag", "count");
  // The keys come in another order than the parameters, so values have to be matched by name. The
  // extra key must not cause an error.
  const auto answers = run(command, R"({"count":7,"flag":true,"list":["a","b"],"text":"t",
                                        "ignored":{}})");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].kind, CommandResult::Kind::json);
  EXPECT_EQ(answers[0].body, R"({"z":1,"a":[2]})");  // handed on as the body wrote it
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.connection, (P4Connection{"ssl:host:1666", "ann", "ws", "/w"}));
  EXPECT_EQ(seen.text, "t");
  EXPECT_EQ(seen.list, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(seen.flag);
  EXPECT_EQ(seen.count, 7u);
}

TEST_F(CommandFrame, AWritingBodyChangesTheSharedState) {
  const auto answers = run(wired("sign_in", sign_in, "port"), R"({"port":"localhost:1666"})");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(state_.copy(), (P4Connection{"localhost:1666", "ann", "", ""}));
}

TEST_F(CommandFrame, TheFirstArgumentThatFailsAnswersOnceAndTheBodyDoesNotRun) {
  const CommandEntry command = wired("record_call", record_call, "text", "list", "flag", "count");
  struct Case {
    const char* args;
    const char* error;
  };
  // Each case fails at a different parameter. In the second, `list` has the wrong type, `flag` is
  // missing and `count` is negative, yet the error names `list`, the earliest in declaration
  // order. In the third the first three are valid, so the check gets as far as `count`.
  const Case cases[] = {
      {R"({})",
       "invalid args `text` for command `record_call`: "
       "command record_call missing required key text"},
      {R"({"text":"t","list":"x","count":-1})",
       "invalid args `list` for command `record_call`: "
       "invalid type: string \"x\", expected a sequence"},
      {R"({"text":"t","list":[],"flag":true,"count":-1})",
       "invalid args `count` for command `record_call`: invalid type: integer `-1`, expected u64"},
  };
  for (const Case& bad : cases) {
    SCOPED_TRACE(bad.args);
    const auto answers = run(command, bad.args);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].kind, CommandResult::Kind::error);
    EXPECT_EQ(answers[0].body, bad.error);
  }
  EXPECT_EQ(seen.calls, 0);
}

TEST_F(CommandFrame, BytesPassThroughAsBytes) {
  const auto answers = run(wired("answer_bytes", answer_bytes, "text"), R"({"text":"PNG"})");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].kind, CommandResult::Kind::bytes);
  // Three bytes of "PNG" plus the two appended ones make 5; the length is given so that the
  // comparison goes past the NUL.
  EXPECT_EQ(answers[0].body, std::string("PNG\0\xff", 5));
}

TEST_F(CommandFrame, ABodyThatThrowsIsStillAnsweredOnce) {
  const auto answers = run(wired("throw_fault", throw_fault), R"({})");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].kind, CommandResult::Kind::error);
  EXPECT_EQ(answers[0].body, "body fault");
}

TEST(CommandDispatcher, ReturnsAtOnceAndAnswersOnAWorkerWhenTheTaskHasRun) {
  test_support::AnswerCollector collector;
  std::mutex gate;
  // Locked before the pool exists, so the blocking task cannot get through early.
  std::unique_lock closed(gate);
  {
    AppState state;
    WorkerPool pool(1);
    CommandHost host{state, pool};
    pool.submit([&] { std::lock_guard wait_for_gate(gate); });  // keeps the only worker busy
    ASSERT_TRUE(command_dispatcher(host, {"p4_opened", json::object()}, collector.respond()));
    // This does not depend on timing: the one worker is stuck at the gate, so the command's task
    // cannot have run yet.
    EXPECT_TRUE(collector.answers().empty());  // dispatch did not wait for the task
    closed.unlock();
    // The pool drops tasks still queued when it is destroyed, so the answer must arrive before
    // this block ends.
    ASSERT_TRUE(collector.wait_for(1));
  }
  const auto answers = collector.answers();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_NE(answers[0].thread, std::this_thread::get_id());
  EXPECT_EQ(answers[0].result.body,
            "invalid args `scope` for command `p4_opened`: command p4_opened missing required "
            "key scope");
}

TEST(CommandDispatcher, ANameThatIsNotACommandStartsNothing) {
  test_support::AnswerCollector collector;
  {
    AppState state;
    WorkerPool pool(1);
    CommandHost host{state, pool};
    // The name differs from a real command in the case of one letter, so the lookup has to be
    // exact.
    EXPECT_FALSE(command_dispatcher(host, {"p4_Opened", json::object()}, collector.respond()));
  }
  EXPECT_TRUE(collector.answers().empty());
  EXPECT_EQ(command_not_found("p4_Opened"), "Command p4_Opened not found");
}

// A p4 on PATH that leaves a mark when it is started.
class MarkingP4 : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto program = folder_.write_file("p4", "#!/bin/sh\ntouch '" + mark().string() + "'\n");
    // The script needs execute permission to be started as a program.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  }
  std::filesystem::path mark() const { return folder_.path() / "started"; }

 private:
  test_support::TempFolder folder_;
  // Must stay below folder_: members are initialised in declaration order, and this one reads the
  // folder's path.
  test_support::PathPrefix path_{folder_.path()};
};

TEST_F(MarkingP4, OpenedWithoutScopeIsRefusedBeforeAnyP4Starts) {
  test_support::AnswerCollector collector;
  {
    AppState state;
    state.replace({"localhost:1666", "ann", "ws", "/w"});
    WorkerPool pool(2);
    CommandHost host{state, pool};
    // The misspelt key counts as a missing `scope`, with the same error as an empty argument
    // object.
    ASSERT_TRUE(
        command_dispatcher(host, {"p4_opened", json{{"scop", "//depot"}}}, collector.respond()));
    ASSERT_TRUE(collector.wait_for(1));
  }
  EXPECT_EQ(collector.answers().at(0).result.body,
            "invalid args `scope` for command `p4_opened`: command p4_opened missing required "
            "key scope");
  // Checked after the pool has gone, so no task is left that could still start the script.
  EXPECT_FALSE(std::filesystem::exists(mark()));
}

// A refresh asks for the pending changelists and then for the opened files; the listing's own
// "opened" run, which comes after its "changes", takes the records of the list's run under way.
TEST(CommandDispatcher, TheChangelistListingSharesTheOpenedRunOfTheListAskedForAfterIt) {
  const test_support::TempFolder folder;
  // The same file the script reaches through its own directory; both names must agree.
  const auto runs = folder.path() / "opened-runs";
  // "changes" ends once "opened" runs; each "opened" run leaves a line beside the script.
  const auto program = folder.write_file("p4", R"(#!/bin/sh
runs="$(dirname "$0")/opened-runs"
for arg; do case "$arg" in
  changes) while [ ! -s "$runs" ]; do sleep 0.01; done
    echo '{"change":"7","status":"pending"}'; exit 0 ;;
  opened) echo run >> "$runs"; sleep 1
    echo '{"change":"7","depotFile":"//depot/a"}'; exit 0 ;;
esac; done
)");
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  const test_support::PathPrefix p4_first(folder.path());

  test_support::AnswerCollector changes;
  test_support::AnswerCollector opened;
  {
    AppState state;
    state.replace({"localhost:1666", "ann", "ws", "/w"});
    // The script's "changes" blocks until an "opened" run has begun, so the second command needs a
    // free worker; with one worker it would queue behind the first for good.
    WorkerPool pool(4);
    CommandHost host{state, pool};
    // "opened" writes its line and then sleeps for a second. "changes" polls every 10 ms, so it
    // ends early in that second, and the listing asks for its opened files while the other run is
    // still going.
    ASSERT_TRUE(command_dispatcher(host, {"p4_changes", json::object()}, changes.respond()));
    ASSERT_TRUE(command_dispatcher(host, {"p4_opened", {{"scope", ""}}}, opened.respond()));
    ASSERT_TRUE(changes.wait_for(1) && opened.wait_for(1));
  }
  EXPECT_EQ(changes.answers().at(0).result.body, R"([{"change":"7","status":"pending"}])");
  EXPECT_EQ(opened.answers().at(0).result.body, R"([{"change":"7","depotFile":"//depot/a"}])");
  std::ifstream recorded(runs);
  const std::string all((std::istreambuf_iterator<char>(recorded)), {});
  // One line means one process served both commands; a separate run for the listing would leave
  // "run\nrun\n".
  EXPECT_EQ(all, "run\n");
}

}  // namespace
}  // namespace keep
