#include <gtest/gtest.h>

#include "core/p4_output.h"

namespace keep {
namespace {

TEST(P4ErrorRule, TellsErrorsInformationAndData) {
  const struct {
    const char* record;
    bool error;
    bool information;
  } cases[] = {
      {R"({"code":"error","data":"x"})", true, false},
      {R"({"code":"error"})", true, false},
      {R"({"severity":3,"data":"x","generic":2})", true, false},
      {R"({"severity":4})", true, false},
      {R"({"code":"info","severity":3})", true, false},
      {R"({"severity":"3","data":"x"})", false, true},  // a text is not an integer
      {R"({"severity":3.5,"data":"x"})", false, true},
      {R"({"severity":2,"data":"x\n","generic":17})", false, true},
      {R"({"data":"//depot/a#2 - deleted","level":0})", false, true},
      {R"({"data":null,"generic":null})", false, true},  // presence counts, not the value
      {R"({"data":"x"})", false, false},
      {R"({"level":0})", false, false},
      {R"({"depotFile":"//depot/a","code":"stat"})", false, false},
  };
  for (const auto& c : cases) {
    const auto record = P4Record::parse(c.record);
    ASSERT_TRUE(record) << c.record;
    EXPECT_EQ(is_p4_error(*record), c.error) << c.record;
    EXPECT_EQ(is_p4_information(*record), c.information) << c.record;
  }
}

ProcessOutcome outcome(std::string out, std::string err = "", int exit_code = 0, int signal = 0) {
  ProcessOutcome result;
  result.out = std::move(out);
  result.err = std::move(err);
  result.exit_code = exit_code;
  result.term_signal = signal;
  return result;
}

std::string json_answer(const Result<std::vector<P4Record>>& result) {
  return result ? records_to_json(result.value()) : "error: " + result.error();
}

TEST(ReadJsonOutput, AppliesTheErrorRuleLineByLine) {
  const struct {
    const char* name;
    ProcessOutcome run;
    std::string answer;
  } cases[] = {
      {"records_then_error_discards_records",
       outcome("{\"a\":\"1\"}\n{\"a\":\"2\"}\n{\"code\":\"error\",\"data\":\"  bad "
               "thing\\n\"}\n{\"a\":\"3\"}\n"),
       "error: bad thing"},
      {"error_without_data", outcome("{\"code\":\"error\"}\n"), "error: unknown p4 error"},
      {"error_data_not_text", outcome("{\"severity\":3,\"data\":5}\n"), "error: unknown p4 error"},
      {"information_dropped",
       outcome("{\"data\":\"up-to-date\\n\",\"generic\":17,\"severity\":2}\n{\"b\":\"1\"}"),
       R"([{"b":"1"}])"},
      {"junk_lines_crlf_and_blanks_skipped",
       outcome("\r\n{\"a\":\"1\"}\r\nnot json\n[1,2]\n\"text\"\n   \n  {\"a\":\"2\"}  \n"),
       R"([{"a":"1"},{"a":"2"}])"},
      {"exit_1_no_records_empty_stderr", outcome("", "", 1), "[]"},
      {"exit_1_no_records_stderr", outcome("", "  Connect to server failed.\n", 1),
       "error: Connect to server failed."},
      {"exit_1_with_records_ignores_stderr", outcome("{\"a\":\"1\"}\n", "warning", 1),
       R"([{"a":"1"}])"},
      {"exit_0_stderr_ignored", outcome("", "File(s) not opened.", 0), "[]"},
      {"signal_with_records_fails", outcome("{\"a\":\"1\"}\n", "", 0, 9),
       "error: p4 terminated by signal 9"},
      {"signal_with_stderr", outcome("", " killed \n", 0, 15), "error: killed"},
      {"spaced_and_escaped_record_written_the_standard_way",
       outcome("{ \"b\" : \"x\\/y\\u0041\" , \"a\":[1, 2] }\n{\"c\":\"plain\"}\n"),
       R"([{"a":[1, 2],"b":"x/yA"},{"c":"plain"}])"},
      {"windows_1251_output", outcome("{\"d\":\"\xC7\xE0\"}\n"), "[{\"d\":\"\xD0\x97\xD0\xB0\"}]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(json_answer(read_json_output(c.run)), c.answer) << c.name;
  }
}

TEST(ReadTextOutput, AnswersTrimmedOutputOrStandardError) {
  const struct {
    const char* name;
    ProcessOutcome run;
    std::string answer;  // "error: ..." for a failure
    long long line_count;
    bool from_error_output;
  } cases[] = {
      {"three_lines", outcome("\n a\nb\r\nc \n\n"), "a\nb\r\nc", 3, false},
      {"exit_0_stderr_only", outcome(" \n", " up-to-date \n"), "up-to-date", 0, true},
      {"exit_0_both", outcome("moved\n", "not moved\n"), "moved", 1, false},
      {"exit_1_empty_stderr", outcome(" partial \n", "", 1), "partial", 1, false},
      {"exit_1_nothing", outcome("", "", 1), "", 0, true},
      {"exit_1_stderr", outcome("out", "boom\n", 1), "error: boom", 0, false},
      {"signal", outcome("out", "", 0, 6), "error: p4 terminated by signal 6", 0, false},
  };
  for (const auto& c : cases) {
    const auto result = read_text_output(c.run);
    EXPECT_EQ(result ? result.value().text : "error: " + result.error(), c.answer) << c.name;
    if (result) {
      EXPECT_EQ(result.value().line_count, c.line_count) << c.name;
      EXPECT_EQ(result.value().from_error_output, c.from_error_output) << c.name;
    }
  }
}

TEST(CountLines, CountsPiecesBetweenLineFeeds) {
  EXPECT_EQ(count_lines(""), 0);
  EXPECT_EQ(count_lines("a"), 1);
  EXPECT_EQ(count_lines("a\nb"), 2);
  EXPECT_EQ(count_lines("a\n\nb"), 3);
}

}  // namespace
}  // namespace keep
