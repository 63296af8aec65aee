/*
 * Checks how create_changelist pipes a form to p4 change -i and reads the new number from the
 * answer. Each test scripts a reply, makes the call and compares the number or the error text. No
 * events are expected, whether the call succeeds or fails.
 */
#include "session/changelist.h"
#include "session_fixture.h"

namespace keep::testing_support {
namespace {

using CreateChangelist = SessionTest;

TEST_F(CreateChangelist, PipesTheFormToChangeDashIAndReportsNothing) {
  reply("change", prints("Change 1234 created.\n"));
  Result<std::string> number = create_changelist(kConnected, "  Fix\r\nthe door\n");
  ASSERT_TRUE(number.ok()) << number.error();
  EXPECT_EQ(number.value(), "1234");
  ASSERT_EQ(runs().size(), 1u);
  EXPECT_EQ(runs()[0].args, (std::vector<std::string>{"-p", "depot:1666", "-u", "ada", "-c",
                                                      "ada-ws", "change", "-i"}));
  // The description is trimmed and its CR LF turned into LF before it is indented.
  EXPECT_EQ(runs()[0].stdin_data, "Change:\tnew\nStatus:\tnew\nDescription:\n\tFix\n\tthe door\n");
  EXPECT_TRUE(events().empty());
}

// A case without a number expects a failure with the given error text; otherwise error is unused.
struct AnswerCase {
  const char* name;
  Reply reply;
  std::optional<std::string> number;
  std::string error;
};

class ChangeAnswers : public SessionTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(ChangeAnswers, TakeTheFirstAllDigitWordOrTheRightError) {
  reply("change", GetParam().reply);
  Result<std::string> number = create_changelist(kConnected, "work");
  if (GetParam().number) {
    ASSERT_TRUE(number.ok()) << number.error();
    EXPECT_EQ(number.value(), *GetParam().number);
  } else {
    ASSERT_FALSE(number.ok());
    EXPECT_EQ(number.error(), GetParam().error);
  }
  EXPECT_TRUE(events().empty());
}

// In "Change 12a 13 created 14" the word 12a is skipped for its letter and 13 wins over the later
// 14. A no-break space separates words like a blank. The exit status comes before the text: with
// status 1 even "Change 9 created." is a failure, and its error is empty because p4 wrote nothing
// to its error output.
INSTANTIATE_TEST_SUITE_P(
    Outputs, ChangeAnswers,
    testing::Values(
        AnswerCase{"usual", prints("Change 77 created.\n", "", 0), "77", ""},
        AnswerCase{"leading_zeros_kept", prints("Change 0042 created.", "", 0), "0042", ""},
        AnswerCase{"first_digit_word", prints("Change 12a 13 created 14", "", 0), "13", ""},
        AnswerCase{"no_break_space_separates", prints("Change\u00a0501\u00a0created.", "", 0),
                   "501", ""},
        AnswerCase{"no_number", prints(" Change new created. \n", "", 0), std::nullopt,
                   "Failed to create changelist: Change new created."},
        AnswerCase{"refused",
                   prints("", "Error in change specification.\nMissing description.\n", 1),
                   std::nullopt, "Error in change specification.\nMissing description."},
        AnswerCase{"killed_by_signal", killed_by(9), std::nullopt, "p4 terminated by signal 9"},
        AnswerCase{"refused_silently", prints("Change 9 created.", "", 1), std::nullopt, ""}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(CreateChangelist, AP4ThatNeverReadsTheFormFailsWithTheSystemText) {
  // Larger than a pipe holds, so the write meets the closed pipe whatever the timing.
  reply("change", exits_without_reading_stdin());
  // 1 << 20 is 1,048,576 bytes, while a Linux pipe holds 64 KiB by default.
  Result<std::string> number = create_changelist(kConnected, std::string(1 << 20, 'd'));
  ASSERT_FALSE(number.ok());
  EXPECT_EQ(number.error(), "Broken pipe (os error 32)");
}

TEST_F(CreateChangelist, AMissingP4FailsWithTheStartText) {
  hide_p4();
  // Fails before there is a process, so the error comes from starting p4 and not from its output.
  Result<std::string> number = create_changelist(kConnected, "work");
  ASSERT_FALSE(number.ok());
  EXPECT_EQ(number.error(), "Failed to start p4: program not found");
}

}  // namespace
}  // namespace keep::testing_support
