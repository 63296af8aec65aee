/*
 * Checks the commands for history, annotation and differences, which pass their arguments to p4
 * and return its records or text. Annotations alone are also cut at 2,000,000 bytes, and the
 * function that cuts is tested by itself before the command that uses it. The remaining tests
 * compare arguments, answers and events for scripted replies.
 */
#include <nlohmann/json.hpp>

#include "connected_fixture.h"
#include "perforce/annotate_diff.h"
#include "perforce/history.h"

namespace keep::testing_support {
namespace {

using HistoryDiff = ConnectedTest;
// 16 bytes in UTF-8: the newline, 3 for the ellipsis and 12 for the rest. They come on top of the
// limit, hence 2,000,016 below.
const std::string kSuffix = "\n\u2026 (truncated)";

// The cut moves back to the start of a character. After the single "a" each two-byte letter starts
// at an odd offset, so byte 2,000,000 falls inside one and 1,999,999 bytes are kept.
TEST(CappedAnnotation, KeepsTheLongestWholeCharacterPrefixWithinTheLimit) {
  std::string two_byte_tail = "a";
  for (int i = 0; i < 1'000'000; ++i) two_byte_tail += "\u00e9";  // 2,000,001 bytes
  std::string three_byte_tail(1'999'999, 'x');
  three_byte_tail += "\u20ac";  // 2,000,002 bytes, the euro sign across the limit
  const struct {
    const char* name;
    std::string text;
    std::string expected;
  } cases[] = {
      {"exactly the limit", std::string(2'000'000, 'x'), std::string(2'000'000, 'x')},
      {"one byte over", std::string(2'000'001, 'x'), std::string(2'000'000, 'x') + kSuffix},
      {"two-byte character across the limit", two_byte_tail,
       two_byte_tail.substr(0, 1'999'999) + kSuffix},
      {"three-byte character across the limit", three_byte_tail,
       std::string(1'999'999, 'x') + kSuffix},
  };
  // Compared inside EXPECT_TRUE, so that a failure does not print texts of two million bytes.
  for (const auto& c : cases) EXPECT_TRUE(capped_annotation(c.text) == c.expected) << c.name;
  EXPECT_EQ(capped_annotation(std::string(2'000'001, 'x')).size(), 2'000'016u);
  // 1,000,001 two-byte characters are counted in bytes, so they are cut too.
  std::string two_byte_only;
  for (int i = 0; i < 1'000'001; ++i) two_byte_only += "\u00e9";
  EXPECT_EQ(capped_annotation(two_byte_only), two_byte_only.substr(0, 2'000'000) + kSuffix);
}

// Only an empty history path turns into "//..."; a single space is passed on as it is, and so is
// the empty argument of "diff". Without a scripted reply p4 prints nothing, which gives an empty
// list or an empty text.
TEST_F(HistoryDiff, EachCommandRunsItsOwnArgumentsUnchanged) {
  EXPECT_EQ(answer_json(p4_history(state, "")), "[]");
  EXPECT_EQ(answer_json(p4_history(state, "//depot/game")), "[]");
  EXPECT_EQ(answer_json(p4_history(state, " ")), "[]");
  EXPECT_EQ(answer_json(p4_annotate(state, "//depot/a.cpp#3")), R"("")");
  EXPECT_EQ(answer_json(p4_diff(state, "")), R"("")");
  EXPECT_EQ(answer_json(p4_diff2(state, "//depot/a.cpp#4", "//depot/a.cpp#3")), R"("")");
  EXPECT_EQ(all_own_args(), (std::vector<Args>{
                                {"changes", "-l", "-s", "submitted", "-m", "50", "//..."},
                                {"changes", "-l", "-s", "submitted", "-m", "50", "//depot/game"},
                                {"changes", "-l", "-s", "submitted", "-m", "50", " "},
                                {"annotate", "-c", "-u", "-q", "//depot/a.cpp#3"},
                                {"diff", "-du", ""},
                                {"diff2", "-du", "//depot/a.cpp#4", "//depot/a.cpp#3"},
                            }));
  EXPECT_EQ(events().size(), 6u);
}

// The fields come out sorted by name, as nlohmann::json keeps object keys in order, so depotFile0
// moves ahead of desc. Numbers stay strings.
TEST_F(HistoryDiff, HistoryPassesRecordsWithTheirNumberedFieldsUnchanged) {
  reply(
      "changes",
      prints(
          R"({"change":"12","desc":"Fix é\n","depotFile0":"//depot/a","rev0":"3","time":"1700000000","user":"ada"})"
          "\n"
          R"({"change":"9","desc":"Older","user":"bob"})"
          "\n"));
  EXPECT_EQ(
      answer_json(p4_history(state, "//depot/...")),
      R"([{"change":"12","depotFile0":"//depot/a","desc":"Fix é\n","rev0":"3","time":"1700000000","user":"ada"},)"
      R"({"change":"9","desc":"Older","user":"bob"}])");
}

TEST_F(HistoryDiff, AnnotateCutsALongAnswerAndTextCommandsPassTheRunnersText) {
  reply("annotate", prints(std::string(2'000'001, 'y') + "\n"));
  const std::string cut = nlohmann::json::parse(answer_json(p4_annotate(state, "//depot/big.txt")));
  // The line end is not part of the limit: the first 2,000,000 letters stay and one is cut.
  EXPECT_TRUE(cut == std::string(2'000'000, 'y') + kSuffix);

  const std::string diff = "==== //depot/a.txt#1 - /ws/a.txt ====\n@@ -1 +1 @@\n-a\n+b";
  reply("diff", prints(diff + "\n"));
  EXPECT_EQ(nlohmann::json::parse(answer_json(p4_diff(state, "//depot/a.txt"))), diff);
  reply("diff2", prints("", "//depot/x#1 - no such file(s).", 1));
  EXPECT_EQ(answer_error(p4_diff2(state, "//depot/x#1", "//depot/x#2")),
            "//depot/x#1 - no such file(s).");
}

TEST_F(HistoryDiff, WithoutAConnectionNothingRuns) {
  for (const CommandResult& result : {p4_history(disconnected, ""), p4_annotate(disconnected, "f"),
                                      p4_diff(disconnected, "f"), p4_diff2(disconnected, "a", "b")})
    EXPECT_EQ(answer_error(result), "No active connection");
  EXPECT_TRUE(runs().empty());
  EXPECT_TRUE(events().empty());
}

}  // namespace
}  // namespace keep::testing_support
