// The PNG stream rules, whole and fed in pieces of every small size.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/png_streams.h"

namespace keep {
namespace {

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

// A stream of exactly `size` bytes: signature, filler, "IEND" and a 4-byte CRC.
std::string png_of_size(std::size_t size, char filler = 'p') {
  return kSignature + std::string(size - kSignature.size() - 8, filler) + "IEND" + "CRC!";
}

struct Case {
  const char* name;
  std::string data;
  std::optional<std::string> expected;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::vector<Case> cases() {
  const std::string small = png_of_size(1000, 'a');
  const std::string large = png_of_size(3000, 'b');
  const std::string first_equal = png_of_size(500, 'c');
  const std::string second_equal = png_of_size(500, 'd');
  return {
      {"empty", "", std::nullopt},
      {"signature alone", kSignature, std::nullopt},
      {"signature at the very end", "head" + kSignature, std::nullopt},
      {"signature and one byte", kSignature + "x", kSignature + "x"},
      {"no IEND runs to the end", "pre" + kSignature + "body", kSignature + "body"},
      {"IEND without a whole CRC runs to the end", kSignature + "zIENDab", kSignature + "zIENDab"},
      {"longest of two", "x" + small + "y" + large + "z", large},
      {"first of two equal", first_equal + second_equal, first_equal},
      {"signature inside a stream is not a start",
       kSignature + "a" + kSignature + "bbIEND1234" + "tail",
       kSignature + "a" + kSignature + "bbIEND1234"},
      {"stray 0x89 bytes", "\x89\x89PN\x89" + small, small},
      {"no signature", std::string(100, 'q'), std::nullopt},
  };
}

class PngStreams : public testing::TestWithParam<Case> {};

TEST_P(PngStreams, WholeData) {
  EXPECT_EQ(largest_embedded_png(GetParam().data), GetParam().expected);
}

// The file reader hands the data over in pieces; every split must give the same stream.
TEST_P(PngStreams, FedInPiecesOfEverySize) {
  const std::string& data = GetParam().data;
  for (std::size_t piece = 1; piece <= 17; ++piece) {
    PngStreamFinder finder;
    std::string window;
    std::uint64_t base = 0;
    std::size_t next = 0;
    std::optional<ByteRange> found;
    while (true) {
      const std::size_t take = std::min(piece, data.size() - next);
      window += data.substr(next, take);
      next += take;
      if (take == 0) {
        found = finder.finish(window, base);
        break;
      }
      // Bytes before the window that would pass for a stream, should the finder look back.
      const std::string poisoned = png_of_size(40) + window;
      const std::size_t decided =
          finder.feed(std::string_view(poisoned).substr(poisoned.size() - window.size()), base);
      ASSERT_LE(window.size() - decided, PngStreamFinder::max_undecided);
      window.erase(0, decided);
      base += decided;
    }
    const std::optional<std::string> stream =
        found ? std::optional<std::string>(data.substr(found->begin, found->size())) : std::nullopt;
    EXPECT_EQ(stream, GetParam().expected) << "pieces of " << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PngStreams, testing::ValuesIn(cases()));

// Every search this machine runs finds a "\x89P" pair at each offset of blocks of every width,
// past lone 0x89 and "P" bytes, and a 0x89 that ends the data.
TEST(SignatureSearch, EveryVariantFindsEachOffset) {
  std::string filler;
  for (std::size_t i = 0; i < 200; ++i) filler += "\x89xP\x50y"[i % 5];
  const auto expected = [](const std::string& data, std::size_t from) {
    for (std::size_t at = from; at < data.size(); ++at)
      if (data[at] == '\x89' && (at + 1 == data.size() || data[at + 1] == 'P')) return at;
    return data.size();
  };
  const std::vector<SignatureSearch> searches = signature_searches();
  for (std::size_t variant = 0; variant < searches.size(); ++variant) {
    for (std::size_t at = 0; at + 1 < filler.size(); ++at) {
      std::string data = filler;
      data.replace(at, 2, "\x89P");
      for (std::size_t from : {std::size_t{0}, at / 2, at, at + 1}) {
        ASSERT_EQ(searches[variant](data.data(), from, data.size()), expected(data, from))
            << "variant " << variant << ", pair at " << at << ", from " << from;
      }
    }
    for (std::size_t size = 1; size <= filler.size(); ++size) {
      const std::string data = filler.substr(0, size - 1) + "\x89";
      ASSERT_EQ(searches[variant](data.data(), 0, size), expected(data, 0))
          << variant << " " << size;
    }
  }
}

}  // namespace
}  // namespace keep
