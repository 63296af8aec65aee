/*
 * Checks how raw bytes become UTF-8 text, with a table of cases and one sweep over the upper half
 * of windows-1251. The table covers three routes: valid UTF-8 comes back unchanged, bytes behind a
 * UTF-8 or UTF-16 mark are decoded by that mark with U+FFFD for malformed parts, and the rest is
 * read as windows-1251. A UTF-8 mark is kept on the first route and dropped on the second.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/p4_command.h"

namespace keep {
namespace {

using namespace std::string_literals;

// The byte fields are std::string because UTF-16 input holds zero bytes; such literals need the s
// suffix, or they would end at the first zero. The name becomes part of the test's name, so it
// must be unique and made of letters, digits and underscores.
struct DecodeCase {
  const char* name;
  std::string bytes;
  std::string text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DecodeCase.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class DecodeOutput : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeOutput, GivesTheExpectedText) {
  EXPECT_EQ(decode_output(GetParam().bytes), GetParam().text);
  EXPECT_EQ(decode_owned_output(GetParam().bytes), GetParam().text);
}

// Literals are split where a hex digit follows an escape, since "\xBFA" would be read as one
// escape. A worked row: FF FE marks little-endian, 3D D8 00 DE are the units D83D DE00, and that
// pair is U+1F600, written F0 9F 98 80.
INSTANTIATE_TEST_SUITE_P(
    Vectors, DecodeOutput,
    ::testing::Values(
        DecodeCase{"empty", "", ""},
        DecodeCase{"valid_utf8_unchanged", "//depot/\xD0\xB7.txt\r\n\xF0\x9F\x98\x80",
                   "//depot/\xD0\xB7.txt\r\n\xF0\x9F\x98\x80"},
        DecodeCase{"utf8_mark_kept_when_valid",
                   "\xEF\xBB\xBF"
                   "A",
                   "\xEF\xBB\xBF"
                   "A"},
        DecodeCase{"replacement_character_in_input_is_valid",
                   "a\xEF\xBF\xBD"
                   "b",
                   "a\xEF\xBF\xBD"
                   "b"},
        // C7 E0 EF F0 EE F1: capital Ze, a, pe, er, o, es.
        DecodeCase{"windows_1251_cyrillic", "\xC7\xE0\xEF\xF0\xEE\xF1",
                   "\xD0\x97\xD0\xB0\xD0\xBF\xD1\x80\xD0\xBE\xD1\x81"},
        DecodeCase{"windows_1251_0x98_is_a_c1_control", "\x98", "\xC2\x98"},
        DecodeCase{"windows_1251_punctuation", "\x80\x88\xB9\xA8",
                   "\xD0\x82\xE2\x82\xAC\xE2\x84\x96\xD0\x81"},
        DecodeCase{"utf16le_with_mark",
                   "\xFF\xFE"
                   "A\0"s,
                   "A"},
        DecodeCase{"utf16be_with_mark",
                   "\xFE\xFF\0"s
                   "A",
                   "A"},
        DecodeCase{"utf16le_surrogate_pair", "\xFF\xFE\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"},
        DecodeCase{"utf16le_lone_surrogate",
                   "\xFF\xFE\x3D\xD8"
                   "A\0"s,
                   "\xEF\xBF\xBD"
                   "A"},
        DecodeCase{"utf16le_odd_last_byte",
                   "\xFF\xFE"
                   "A\0B"s,
                   "A\xEF\xBF\xBD"},
        DecodeCase{"utf16be_only_mark", "\xFE\xFF", ""},
        // After a UTF-8 mark, every malformed sequence becomes U+FFFD, maximal subparts at a time.
        DecodeCase{"utf8_mark_then_malformed",
                   "\xEF\xBB\xBF"
                   "a\xFF"
                   "b",
                   "a\xEF\xBF\xBD"
                   "b"},
        DecodeCase{"utf8_mark_then_truncated_sequence",
                   "\xEF\xBB\xBF\xE2\x82"
                   "x",
                   "\xEF\xBF\xBDx"},
        DecodeCase{"utf8_mark_then_overlong", "\xEF\xBB\xBF\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        DecodeCase{"utf8_mark_then_surrogate", "\xEF\xBB\xBF\xED\xA0\x80",
                   "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        DecodeCase{"utf8_mark_then_cut_at_end",
                   "\xEF\xBB\xBF"
                   "a\xF0\x9F\x98",
                   "a\xEF\xBF\xBD"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeOutputWindows1251, MapsEveryUpperByteToOneCharacter) {
  // Every byte decodes: no U+FFFD anywhere in the upper half.
  std::string all;
  // The counter is an int because an unsigned char would wrap after 0xFF and the loop would not
  // end.
  for (int byte = 0x80; byte <= 0xFF; ++byte) all += static_cast<char>(byte);
  all += '\xFF';  // keeps the whole input from happening to be valid UTF-8
  const std::string text = decode_output(all);
  EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos);
  // The input ends in two FF bytes, each decoded to the two bytes D1 8F, hence the last four.
  EXPECT_EQ(text.substr(text.size() - 4), "\xD1\x8F\xD1\x8F");  // ya, ya
}

}  // namespace
}  // namespace keep
