/*
 * Tests keep-invoke in two layers: first the functions that format output lines and parse scripts,
 * called directly, then the built program, started through a shell. The program writes one JSON
 * line per answer to stdout and its usage text to stderr, so run captures the two apart. Calls
 * that the program tests expect to be answered are refused before a body runs, which lets the
 * exact output be compared without a server. Exit code 0 means the calls were made, even if all
 * were refused; 2 means a usage error and no call at all.
 */
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "invocation.h"
#include "invoke_output.h"
#include "temp_folder.h"

namespace keep {
namespace {

TEST(KeepInvokeOutput, WritesOneJsonLinePerEventAndAnswer) {
  EXPECT_EQ(event_line("p4-log", R"({"cmd":"p4 opened","count":0,"err":null,"ok":true})"),
            R"({"event":"p4-log","payload":{"cmd":"p4 opened","count":0,"err":null,"ok":true}})");
  EXPECT_EQ(answer_line("p4_opened", CommandResult::json(R"([{"a":"1"}])")),
            R"({"answer":"p4_opened","ok":true,"value":[{"a":"1"}]})");
  EXPECT_EQ(answer_line("p4_disconnect", CommandResult::json("null")),
            R"({"answer":"p4_disconnect","ok":true,"value":null})");
  // Raw bytes are reported by length and SHA-256 digest, so the line stays short and printable
  // whatever the content.
  EXPECT_EQ(answer_line("read_file", CommandResult::bytes("abc")),
            R"({"answer":"read_file","ok":true,"bytes":3,"sha256":)"
            R"("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"})");
  EXPECT_EQ(answer_line("read_file", CommandResult::bytes("")),
            R"({"answer":"read_file","ok":true,"bytes":0,"sha256":)"
            R"("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"})");
  // The input holds a real newline and tab, while the raw string expects them as backslash
  // escapes; this is what keeps an answer on one line.
  EXPECT_EQ(answer_line("p4_sync", CommandResult::error("line \"one\"\nline\ttwo")),
            R"({"answer":"p4_sync","ok":false,"error":"line \"one\"\nline\ttwo"})");
}

TEST(KeepInvokeOutput, LinesFromManyThreadsNeverInterleave) {
  std::vector<std::string> lines;
  // The callback appends to lines without a lock of its own, so it relies on InvokeOutput to let
  // one thread in at a time for the whole line.
  InvokeOutput output([&](const std::string& line) {
    for (char c : line) lines.emplace_back(1, c);  // one character at a time: slow on purpose
    lines.emplace_back("\n");
  });
  std::vector<std::thread> emitters;
  for (int i = 0; i < 4; ++i) {
    emitters.emplace_back([&output] {
      for (int n = 0; n < 50; ++n) output.emit("p4-log", "{}");
    });
  }
  for (std::thread& emitter : emitters) emitter.join();
  std::string all;
  for (const std::string& piece : lines) all += piece;
  std::string expected;
  // Four threads times 50 events gives 200 lines. They are all alike, so the order in which the
  // threads take turns does not affect the result.
  for (int n = 0; n < 200; ++n)
    expected += R"({"event":"p4-log","payload":{}})"
                "\n";
  EXPECT_EQ(all, expected);
}

TEST(KeepInvokeScript, SkipsBlankAndCommentLinesAndDefaultsTheArguments) {
  // Seven lines, three calls. The inputs also cover a trailing carriage return, leading spaces, a
  // tab after the name, a space inside the arguments, and a last line with no newline.
  const auto requests = parse_script(
      "# heading\n\n  \t\np4_info\r\n  p4_opened   {\"scope\": \"//a b\"} \n"
      "#p4_sync {}\nue_log\t{\"tailBytes\":5,\"uproject\":\"x\"}");
  ASSERT_TRUE(requests.ok()) << requests.error();
  ASSERT_EQ(requests.value().size(), 3u);
  EXPECT_EQ(requests.value()[0].name, "p4_info");
  EXPECT_EQ(requests.value()[0].args, nlohmann::json::object());
  EXPECT_EQ(requests.value()[1].name, "p4_opened");
  EXPECT_EQ(requests.value()[1].args, (nlohmann::json{{"scope", "//a b"}}));
  EXPECT_EQ(requests.value()[2].name, "ue_log");
  EXPECT_EQ(requests.value()[2].args["tailBytes"], 5);
}

TEST(KeepInvokeScript, ALineThatIsNotACallNamesItsNumber) {
  EXPECT_EQ(parse_script("p4_info\n\np4_opened {\"scope\":\n").error(),
            "script line 3: JSON_ARGS is not valid JSON: {\"scope\":");
  EXPECT_EQ(parse_script("p4_opened [\"x\"]").error(),
            "script line 1: JSON_ARGS must be a JSON object: [\"x\"]");
}

// The exit code stays -1 when the pipe cannot be opened, so such a run matches neither 0 nor 2.
struct ProgramRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Nothing can be escaped inside single quotes, so a quote in the text closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string read_all(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

class KeepInvokeProgram : public ::testing::Test {
 protected:
  ProgramRun run(const std::vector<std::string>& args) {
    std::string command = shell_quoted(KEEP_INVOKE_PROGRAM);
    for (const std::string& arg : args) command += " " + shell_quoted(arg);
    // popen hands back only stdout, so stderr goes to a file. Input comes from /dev/null, so a
    // program that reads it gets end of file instead of waiting.
    command += " 2>" + shell_quoted((folder_.path() / "stderr").string()) + " </dev/null";
    ProgramRun outcome;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return outcome;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      outcome.out.append(buffer, n);
    }
    // Waits for the command to end, so the stderr file is complete when it is read below.
    const int status = ::pclose(pipe);
    outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.err = read_all(folder_.path() / "stderr");
    return outcome;
  }

  test_support::TempFolder folder_;
};

TEST_F(KeepInvokeProgram, RunsAScriptInOrderAndExitsZeroWhateverTheAnswers) {
  // Each of the four calls fails in its own way: a missing key, a negative number, an unknown
  // name, and a wrong type inside a list. Comparing the whole output also fixes their order.
  const auto script = folder_.write_file("calls.txt",
                                         "# refusals that come before any body runs\n"
                                         "\n"
                                         "p4_opened\n"
                                         "ue_log {\"uproject\":\"u.uproject\",\"tailBytes\":-5}\r\n"
                                         "P4_opened {\"scope\":\"\"}\n"
                                         "   p4_console\t{\"args\":[\"info\",1]}\n");
  const ProgramRun outcome =
      run({"--connection", "localhost:1666", "ann", "ws", "/w", "--script", script.string()});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_EQ(outcome.out,
            "{\"answer\":\"p4_opened\",\"ok\":false,\"error\":\"invalid args `scope` for command "
            "`p4_opened`: command p4_opened missing required key scope\"}\n"
            "{\"answer\":\"ue_log\",\"ok\":false,\"error\":\"invalid args `tailBytes` for command "
            "`ue_log`: invalid type: integer `-5`, expected u64\"}\n"
            "{\"answer\":\"P4_opened\",\"ok\":false,\"error\":\"Command P4_opened not found\"}\n"
            "{\"answer\":\"p4_console\",\"ok\":false,\"error\":\"invalid args `args` for command "
            "`p4_console`: invalid type: integer `1`, expected a string\"}\n");
}

TEST_F(KeepInvokeProgram, RunsOneCommandFromTheCommandLine) {
  // The text "yes" is not converted to a boolean. Group and user are valid, so the check gets as
  // far as add.
  const ProgramRun outcome = run({"p4_group_member", R"({"group":"g","user":"u","add":"yes"})"});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_EQ(outcome.out,
            "{\"answer\":\"p4_group_member\",\"ok\":false,\"error\":\"invalid args `add` for "
            "command `p4_group_member`: invalid type: string \\\"yes\\\", expected a boolean\"}\n");
}

TEST_F(KeepInvokeProgram, UsageErrorsExitTwoAndRunNothing) {
  const auto good_script = folder_.write_file("good.txt", "p4_opened\n");
  const auto bad_script = folder_.write_file("bad.txt", "p4_opened\np4_opened {oops}\n");
  // Includes too few connection values, a script together with a command, an absent script, and
  // --connection placed after the command name.
  const std::vector<std::vector<std::string>> usages = {
      {"--help"},
      {"--connection", "a", "b", "c"},
      {"--script"},
      {"--script", good_script.string(), "p4_opened"},
      {"--script", (folder_.path() / "absent.txt").string()},
      {"--script", bad_script.string()},
      {"p4_opened", "{\"scope\":"},
      {"p4_opened", "\"//depot\""},
      {"p4_opened", "{}", "{}"},
      {"p4_opened", "--connection", "a", "b", "c", "d"},
  };
  for (const auto& args : usages) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const ProgramRun outcome = run(args);
    EXPECT_EQ(outcome.exit_code, 2);
    // For bad.txt this shows that the script is parsed in full before the first call: its first
    // line is valid and would otherwise have printed an answer.
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find("usage: keep-invoke [--connection PORT USER CLIENT ROOT] "
                               "[--script FILE | COMMAND [JSON_ARGS]]"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace keep
