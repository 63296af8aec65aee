/*
 * Holds the piecewise JSON reader to one rule: however the output is cut, the answer equals that
 * of read_json_output on the whole. The first test feeds small outputs by hand with many block and
 * chunk sizes; the fixture sends outputs of several MiB through the fake p4 and run_p4_json. Both
 * sides pass through json_answer, so one string comparison covers records and errors alike. The
 * right answers themselves are written out in p4_output_test.cpp.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/json_output_reader.h"
#include "core/p4_output.h"
#include "core/p4_runner.h"
#include "fake_p4_on_path.h"
#include "process_outcomes.h"

namespace keep {
namespace {

using test_support::json_answer;
using test_support::outcome;

using namespace std::string_literals;

// What the reader answers when the output comes in chunks of `chunk_size` bytes.
std::string read_in_chunks(const ProcessOutcome& run, std::size_t block_size,
                           std::size_t chunk_size) {
  JsonOutputReader reader(block_size);
  for (std::size_t at = 0; at < run.out.size(); at += chunk_size) {
    // substr shortens the last chunk to what is left, so the output need not be a multiple of the
    // chunk size.
    reader.feed(std::string_view(run.out).substr(at, chunk_size));
  }
  // The fed bytes say nothing of the exit code, the signal or standard error, which can also
  // decide the answer; they come with the run.
  return json_answer(reader.finish(run));
}

// Holds characters of two, two, three and four bytes, so small chunks cut inside them. With chunks
// of 7 at the start of an output, the first one ends after D0, and 96 opens the next.
const std::string cyrillic_line = "{\"f\":\"\xD0\x96\xD0\xB0\xE2\x82\xAC\xF0\x9D\x84\x9E\"}\n";
const std::string some_records = "{\"a\":\"1\"}\n{\"a\":\"2\"}\n{\"a\":\"3\"}\n";

// One invalid byte late in the output changes the decoding of all that came before it, and an
// error record discards the records already read. The cases place such turning points first, in
// the middle and last, to show that nothing read early is settled too soon.
TEST(JsonOutputReader, AnswersAsTheWholeOutputReadAfterTheRunForAnyCutsOfIt) {
  const struct {
    const char* name;
    ProcessOutcome run;
  } cases[] = {
      {"empty", outcome("")},
      {"records_information_junk_crlf_blanks_and_a_last_line_without_line_feed",
       outcome("\r\n{\"a\":\"1\"}\r\n{\"data\":\"up-to-date\",\"generic\":17,\"severity\":2}\n"
               "not json\n[1,2]\n   \n  {\"a\":\"2\"}  \n\n{\"b\":\"x\"}")},
      {"first_error_wins_and_later_records_go",
       outcome(some_records + "{\"code\":\"error\",\"data\":\" first\\n\"}\n" + some_records +
               "{\"severity\":3,\"data\":\"second\"}\n" + some_records)},
      {"error_on_the_last_line_without_line_feed",
       outcome(some_records + "{\"code\":\"error\",\"data\":\"last\"}")},
      {"spaced_escaped_and_repeated_keys_written_the_standard_way",
       outcome("{ \"b\" : \"x\\/y\\u0041\" , \"a\":[1, 2] }\n{\"c\":\"1\",\"c\":\"2\"}\n" +
               some_records)},
      {"exit_failure_without_records", outcome("\n{\"data\":\"x\",\"level\":0}\n", " down \n", 1)},
      {"records_outweigh_an_exit_failure", outcome(some_records, "warning", 1)},
      {"signal_fails_even_with_records", outcome(some_records, "", 0, 9)},
      {"utf8_characters_of_two_three_and_four_bytes",
       outcome(cyrillic_line + some_records + cyrillic_line + cyrillic_line)},
      {"genuine_replacement_character_is_utf8",
       outcome(some_records + "{\"r\":\"\xEF\xBF\xBD\"}\n" + cyrillic_line)},
      {"one_invalid_byte_at_the_end_makes_all_of_it_windows_1251",
       outcome(cyrillic_line + some_records + cyrillic_line + "{\"w\":\"\xC7\xE0\"}")},
      // Lines that reading rewrites (escapes, spacing, a repeated key, an escaped non-ASCII
      // character) and one it rearranges in place, read again as windows-1251.
      {"lines_read_as_utf8_then_again_as_windows_1251",
       outcome("{\"k\":\"\\u0416 \xD0\x96\"}\n{ \"s\" : \"\xD0\x96\" }\n"
               "{\"d\":\"\xD0\x96\",\"d\":\"2\"}\n{\"z\":\"\xD0\x96\\/\",\"a\":\"1\"}\n"
               "{\"z\":\"\xD0\x96\\n\",\"a\":\"1\"}\n" +
               cyrillic_line + "{\"w\":\"\xC7\"}\n")},
      {"one_invalid_byte_first", outcome("{\"w\":\"\xC7\xE0\"}\n" + some_records + cyrillic_line)},
      // A no-break space (C2 A0) is trimmed as UTF-8; as windows-1251 it is "Вnbsp" and the line
      // is no record.
      {"trimming_follows_the_decoding_of_the_whole_output",
       outcome("{\"a\":\"1\"}\xC2\xA0\n" + some_records + "{\"w\":\"\xFF\"}\n")},
      {"utf8_byte_order_mark_with_utf8",
       outcome("\xEF\xBB\xBF{\"a\":\"0\"}\n" + some_records + cyrillic_line)},
      {"utf8_byte_order_mark_with_an_invalid_byte",
       outcome("\xEF\xBB\xBF\n" + some_records + "{\"w\":\"\xFF\"}\n" + cyrillic_line)},
      {"utf16_little_endian", outcome("\xFF\xFE{\0\"\0a\0\"\0:\0\"\0\x16\x04\"\0}\0\n\0"
                                      "{\0\"\0b\0\"\0:\0\"\0\x31\0\"\0}\0\n\0"s)},
      {"utf16_big_endian", outcome("\xFE\xFF\0{\0\"\0a\0\"\0:\0\"\x04\x16\0\"\0}\0\n"
                                   "\0{\0\"\0b\0\"\0:\0\"\0\x31\0\"\0}\0\n"s)},
      {"a_line_longer_than_a_block",
       outcome(some_records + "{\"long\":\"" + std::string(700, 'x') + "\"}\n" + some_records)},
  };
  for (const auto& c : cases) {
    const std::string expected = json_answer(read_json_output(c.run));
    // Each case runs in 20 combinations. Blocks of 1 and 16 bytes are shorter than many lines,
    // while 1 MiB holds any of these outputs whole; chunks of 1 byte split every CRLF and every
    // multi-byte character.
    for (const std::size_t block_size : {1, 16, 200, 1 << 20}) {
      for (const std::size_t chunk_size : {1, 2, 7, 64, 1 << 20}) {
        EXPECT_EQ(read_in_chunks(c.run, block_size, chunk_size), expected)
            << c.name << ", blocks of " << block_size << ", chunks of " << chunk_size;
      }
    }
  }
}

// A run of several MiB, so that most of it is read while the fake p4 still writes.
class JsonOutputReaderRun : public ::testing::Test {
 protected:
  // The runner's answer for `out` written in two halves with a pause between them, against
  // reading the whole of it at the end.
  void expect_same_answer(const std::string& out) {
    // The middle may fall inside a line or a character, which the reader has to join again.
    const std::size_t half = out.size() / 2;
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // fake p4 reads them.
    std::ofstream(fake_p4.folder() / "first", std::ios::binary) << out.substr(0, half);
    std::ofstream(fake_p4.folder() / "second", std::ios::binary) << out.substr(half);
    fake_p4.script({"stdout-file " + (fake_p4.folder() / "first").string(), "sleep 50",
                    "stdout-file " + (fake_p4.folder() / "second").string()});
    // The fake plays its script whatever the arguments are, so "opened" has no influence on the
    // output.
    EXPECT_EQ(json_answer(run_p4_json(connection, {"opened"})),
              json_answer(read_json_output(outcome(out))));
  }

  // A line takes 218 bytes plus the digits of its number and the extra text. With a two-byte
  // extra, 20000 records come to about 4.5 MB.
  static std::string records(int count, const std::string& extra = "") {
    std::string out;
    for (int i = 0; i < count; ++i) {
      out += "{\"n\":\"" + std::to_string(i) + "\",\"pad\":\"" + std::string(200, 'x') + extra +
             "\"}\n";
    }
    return out;
  }

  test_support::FakeP4 fake_p4;
  P4Connection connection{"host:1666", "ann", "ws", "/ws"};
};

TEST_F(JsonOutputReaderRun, KeepsEveryRecordInOrder) {
  const std::string out = records(20000, "\xD0\x96");
  expect_same_answer(out);
  // A second run of the same script, since the comparison above does not hand out its records.
  auto read = run_p4_json(connection, {"opened"});
  ASSERT_TRUE(read);
  // A wrong count must stop the test here, as the loop below indexes up to 20000.
  ASSERT_EQ(read.value().size(), 20000u);
  for (int i = 0; i < 20000; ++i) ASSERT_EQ(*read.value()[i].text("n"), std::to_string(i));
}

// The errors stand at about one third and two thirds of the output, so the cut in the middle puts
// them into different halves.
TEST_F(JsonOutputReaderRun, TheFirstErrorOfTheWholeOutputDecides) {
  expect_same_answer(records(8000) + "{\"code\":\"error\",\"data\":\"first\"}\n" + records(8000) +
                     "{\"code\":\"error\",\"data\":\"second\"}\n" + records(8000));
}

// The D0 96 in each record is one character as UTF-8 and two as windows-1251, so a record left in
// its first decoding would show up as a difference.
TEST_F(JsonOutputReaderRun, OneInvalidByteAtTheEndDecodesEverythingAsWindows1251) {
  expect_same_answer(records(20000, "\xD0\x96") + "{\"w\":\"\xC7\"}\n");
}

}  // namespace
}  // namespace keep
