#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json_text.h"
#include "core/text.h"

namespace keep {
namespace {

TEST(Trim, RemovesUnicodeWhiteSpaceAtBothEnds) {
  const struct {
    std::string input;
    std::string expected;
  } cases[] = {
      {"", ""},
      {" \t\r\n ", ""},
      {"\n  two words \r\n", "two words"},
      {"\xC2\xA0nbsp\xC2\xA0", "nbsp"},
      {"\xE3\x80\x80ideographic\xE2\x80\xA8", "ideographic"},
      {"\xE2\x80\x8A"
       "x"
       "\xE2\x81\x9F\xC2\x85",
       "x"},
      {"\v\fx\v\f", "x"},
      // Not white space: zero width space, the byte-order mark, a Cyrillic letter ending in 0x80.
      {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},
      {"\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},
      {"x \xD0\x80", "x \xD0\x80"},
      {"inner  space", "inner  space"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim(c.input), c.expected) << c.input;
}

TEST(LineSplitter, JoinsPiecesRemovesLineEndsAndCutsOverlongLines) {
  std::vector<std::string> lines;
  LineSplitter splitter([&](std::string_view line) { lines.emplace_back(line); }, 5);
  for (std::string_view piece : {"on", "e\r", "\n\ntwo\r\r\nabcdefgh", "ij\nlast"})
    splitter.feed(piece);
  splitter.finish();
  // A lone carriage return before the line end stays; a line past the bound keeps its start.
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "", "two\r", "abcde", "last"}));
}

TEST(JsonString, EscapesWhatJsonRequiresAndNothingElse) {
  EXPECT_EQ(json_string(""), R"("")");
  EXPECT_EQ(json_string("a\"b\\c"), R"("a\"b\\c")");
  EXPECT_EQ(json_string("\n\r\t\b\f"), R"("\n\r\t\b\f")");
  EXPECT_EQ(json_string(std::string("\x01\x1F\0", 3)), R"("\u0001\u001f\u0000")");
  EXPECT_EQ(json_string("/\xD0\x97\x7F"), "\"/\xD0\x97\x7F\"");
}

TEST(AsciiCase, OnlyAsciiLettersFoldAndEveryOtherByteStays) {
  EXPECT_EQ(ascii_lowered("No Such FILE @#%* 0-9"), "no such file @#%* 0-9");
  // Capital A with diaeresis and dotted capital I (UTF-8) are kept byte for byte.
  EXPECT_EQ(ascii_lowered("\xC3\x84 \xC4\xB0"), "\xC3\x84 \xC4\xB0");
  EXPECT_TRUE(equal_ignoring_ascii_case("HTTPS://", "https://"));
  EXPECT_FALSE(equal_ignoring_ascii_case("https", "https:"));
  EXPECT_FALSE(equal_ignoring_ascii_case("\xC3\x84", "\xC3\xA4"));
}

}  // namespace
}  // namespace keep
