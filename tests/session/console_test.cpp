/*
 * Checks p4_console, which runs the user's arguments behind the connection's global options and
 * answers the output as one text. Each run that starts also sends an event with the command, a
 * line count and the outcome. The tests compare the raw arguments, the JSON answer and the exact
 * event text.
 */
#include "session/console.h"
#include "session/server_info.h"
#include "session_fixture.h"

namespace keep::testing_support {
namespace {

class Console : public SessionTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first; only then is the state given a connection.
    SessionTest::SetUp();
    state.replace(kConnected);
  }
};

TEST_F(Console, PassesTheArgumentsAsTheyAreWithAnEditorThatFailsAtOnce) {
  const std::vector<std::string> args = {"describe", "with blank", "\"quoted\"", "", "-s"};
  EXPECT_EQ(answer_json(p4_console(state, args)), R"("")");
  ASSERT_EQ(runs().size(), 1u);
  EXPECT_EQ(runs()[0].args,
            (std::vector<std::string>{"-p", "depot:1666", "-u", "ada", "-c", "ada-ws", "describe",
                                      "with blank", "\"quoted\"", "", "-s"}));
  EXPECT_EQ(runs()[0].stdin_data, "");
  // /bin/false exits at once with a failure, so a command that opens an editor cannot wait for
  // input.
  EXPECT_EQ(runs()[0].p4editor, "/bin/false");
  ASSERT_EQ(events().size(), 1u);
  // The event joins the arguments with single blanks and without quoting, so the empty argument
  // shows as two blanks before -s.
  EXPECT_EQ(events()[0].payload_text,
            R"({"cmd":"p4 describe with blank \"quoted\"  -s","count":0,"err":null,"ok":true})");
}

TEST_F(Console, AnEmptyListRunsTheGlobalOptionsAlone) {
  // With no command among the arguments, the scripted reply is registered under an empty name.
  reply("", prints("Usage: p4 [options] command\n"));
  EXPECT_EQ(answer_json(p4_console(state, {})), R"("Usage: p4 [options] command\n")");
  EXPECT_EQ(runs()[0].args,
            (std::vector<std::string>{"-p", "depot:1666", "-u", "ada", "-c", "ada-ws"}));
}

struct JoinCase {
  const char* name;
  Reply reply;
  std::string answer;  // JSON text
  std::string event;
};

class ConsoleOutput : public Console, public testing::WithParamInterface<JoinCase> {};

TEST_P(ConsoleOutput, JoinsErrorOutputAfterStandardOutputAndCountsLines) {
  reply("files", GetParam().reply);
  EXPECT_EQ(answer_json(p4_console(state, {"files"})), GetParam().answer);
  ASSERT_EQ(events().size(), 1u);
  EXPECT_EQ(events()[0].payload_text, GetParam().event);
}

// A line feed goes between the streams only if the output lacks one: "a" and "b" give "a\nb",
// while "a\n" gets none added. Error output of white space alone is left out of the answer, and
// the event's err is then empty with ok false. Bytes that are not valid UTF-8 are decoded as
// Windows-1251.
INSTANTIATE_TEST_SUITE_P(
    Streams, ConsoleOutput,
    testing::Values(
        JoinCase{"both", prints("a", "b", 0), R"("a\nb")",
                 R"({"cmd":"p4 files","count":2,"err":null,"ok":true})"},
        JoinCase{"output_ends_with_line_feed", prints("a\n", "b\n", 0), R"("a\nb\n")",
                 R"({"cmd":"p4 files","count":2,"err":null,"ok":true})"},
        JoinCase{"error_alone", prints("", "no such file\n", 1), R"("no such file\n")",
                 R"({"cmd":"p4 files","count":1,"err":"no such file","ok":false})"},
        JoinCase{"blank_error_left_out", prints("x\ny\n", " \n \n", 1), R"("x\ny\n")",
                 R"({"cmd":"p4 files","count":2,"err":"","ok":false})"},
        JoinCase{"error_kept_untrimmed", prints("x", "  warn \n", 0), R"("x\n  warn \n")",
                 R"({"cmd":"p4 files","count":2,"err":null,"ok":true})"},
        JoinCase{"killed_by_signal", killed_by(9, "partial\n"), R"("partial\n")",
                 R"({"cmd":"p4 files","count":1,"err":"p4 terminated by signal 9","ok":false})"},
        JoinCase{"cyrillic_output_decoded", prints("\xc7\xe0\xef\xf0\xee\xf1\n", "", 0),
                 "\"\u0417\u0430\u043f\u0440\u043e\u0441\\n\"",
                 R"({"cmd":"p4 files","count":1,"err":null,"ok":true})"}),
    [](const testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

TEST_F(Console, WithoutAConnectionOrAP4NothingIsReported) {
  hide_p4();
  EXPECT_EQ(answer_error(p4_console(state, {"info"})), "Failed to start p4: program not found");
  // Disconnecting comes second because the first check needs a connection to get as far as
  // starting p4.
  p4_disconnect(state);
  EXPECT_EQ(answer_error(p4_console(state, {"info"})), "No active connection");
  EXPECT_TRUE(events().empty());
}

}  // namespace
}  // namespace keep::testing_support
