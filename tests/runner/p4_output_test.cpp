/*
 * Checks how a finished p4 run is turned into an answer, in JSON mode and in text mode. The first
 * test settles which single records count as errors or information; the JSON tests then apply that
 * rule to whole outputs, where exit code, signal and standard error also have a say. Text mode has
 * its own order of precedence. The outcomes are built by hand, so no process is started.
 */
#include <gtest/gtest.h>

#include "core/p4_output.h"
#include "process_outcomes.h"

namespace keep {
namespace {

using test_support::json_answer;
using test_support::outcome;

// An error has the code "error" or an integer severity of 3 or more, whatever else it holds.
// Information is a record that is no error and has "data" together with "severity", "generic" or
// "level"; "data" alone or "level" alone is ordinary data.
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
    // Must stop the test on failure, since the record is dereferenced next.
    ASSERT_TRUE(record) << c.record;
    EXPECT_EQ(is_p4_error(*record), c.error) << c.record;
    EXPECT_EQ(is_p4_information(*record), c.information) << c.record;
  }
}

// A signal fails the run even when there are records, and an error record discards the records on
// both sides of it. Otherwise records win over a failing exit code, and standard error matters
// when there are none: exit 1 with text there is an error, exit 1 with nothing there is an empty
// list.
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

TEST(ReadJsonOutput, ALargeOutputKeepsItsOrderAndItsFirstError) {
  // Tens of MiB are read in pieces at once: nothing may come out of order or go missing.
  std::string out;
  // At 218 bytes plus digits per line, this makes an output of about 27 MB.
  constexpr int count = 120000;
  for (int i = 0; i < count; ++i) {
    out += R"({"n":")" + std::to_string(i) + R"(","pad":")" + std::string(200, 'x') + "\"}\n";
    // Adds 120 information lines, which must vanish without changing the count or shifting a
    // record.
    if (i % 1000 == 0)
      out += R"({"data":"info","level":0})"
             "\n";
  }
  auto records = read_json_output(outcome(out));
  ASSERT_TRUE(records);
  ASSERT_EQ(records.value().size(), static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    ASSERT_EQ(*records.value()[i].text("n"), std::to_string(i)) << i;
  }

  // Errors in two places: the first one in the output is the answer.
  std::string with_errors = out;
  // The later error goes in first: the next insertion, at the half, lies before it and cannot
  // overtake it. Either may land inside a record, so each text begins with a line feed to stand on
  // its own line; the torn record leaves pieces that are no JSON and are skipped.
  with_errors.insert(with_errors.size() * 3 / 4, "\n{\"code\":\"error\",\"data\":\"second\"}\n");
  with_errors.insert(with_errors.size() / 2, "\n{\"code\":\"error\",\"data\":\"first\"}\n");
  auto failed = read_json_output(outcome(with_errors));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "first");
}

// Unlike JSON mode, exit 1 with text on standard error fails even when there is output. Standard
// error is the answer of a successful run when the trimmed output is empty, and then the line
// count is 0. "\n a\nb\r\nc \n\n" is trimmed at its ends to three lines, and the inner \r stays.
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
    // A failure carries neither value, so the 0 and false in the failing rows are not compared.
    if (result) {
      EXPECT_EQ(result.value().line_count, c.line_count) << c.name;
      EXPECT_EQ(result.value().from_error_output, c.from_error_output) << c.name;
    }
  }
}

// The count is the line feeds plus one, so the empty piece in "a\n\nb" makes it 3; an empty text
// is the exception with 0.
TEST(CountLines, CountsPiecesBetweenLineFeeds) {
  EXPECT_EQ(count_lines(""), 0);
  EXPECT_EQ(count_lines("a"), 1);
  EXPECT_EQ(count_lines("a\nb"), 2);
  EXPECT_EQ(count_lines("a\n\nb"), 3);
}

}  // namespace
}  // namespace keep
