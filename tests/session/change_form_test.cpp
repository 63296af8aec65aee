/*
 * Checks the text that new_change_form builds for p4 change -i. The description is trimmed, its
 * line ends become LF and each line gets a leading tab, which is how a form marks the lines
 * belonging to a field.
 */
#include <gtest/gtest.h>

#include "session/changelist.h"
#include "session_fixture.h"

namespace keep::testing_support {
namespace {

struct FormCase {
  const char* name;
  std::string description;
  std::string description_lines;  // what follows "Description:\n" in the form
};

class ChangeForm : public testing::TestWithParam<FormCase> {};

TEST_P(ChangeForm, IndentsEveryLineOfTheTrimmedDescription) {
  EXPECT_EQ(new_change_form(GetParam().description),
            "Change:\tnew\nStatus:\tnew\nDescription:\n" + GetParam().description_lines);
}

// A description that is empty after trimming still yields one line with just a tab. In CR CR LF
// the first CR is a break by itself and CR LF is the second, which leaves an empty line between
// the words.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, ChangeForm,
    testing::Values(
        FormCase{"one_line", "Fix the door", "\tFix the door\n"},
        FormCase{"two_lines", "Fix the door\nand the hinge", "\tFix the door\n\tand the hinge\n"},
        FormCase{"empty_middle_line", "one\n\nthree", "\tone\n\t\n\tthree\n"},
        FormCase{"blank_edges_trimmed", " \n\t lead and trail \n\n ", "\tlead and trail\n"},
        FormCase{"empty", "", "\t\n"}, FormCase{"only_white_space", " \r\n\t ", "\t\n"},
        FormCase{"crlf_becomes_lf", "one\r\ntwo\r\n", "\tone\n\ttwo\n"},
        FormCase{"lone_cr_becomes_lf", "one\rtwo", "\tone\n\ttwo\n"},
        FormCase{"cr_cr_lf_is_two_breaks", "one\r\r\ntwo", "\tone\n\t\n\ttwo\n"},
        FormCase{"unicode_kept", "\u0420\u0435\u043c\u043e\u043d\u0442 \u2014 ok",
                 "\t\u0420\u0435\u043c\u043e\u043d\u0442 \u2014 ok\n"}),
    [](const testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keep::testing_support
