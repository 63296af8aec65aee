// The embedded image rules over packages built from real PNG and JPEG files, whole and fed in
// pieces of every small size.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/embedded_images.h"
#include "tools_fixture.h"

namespace keep {
namespace {

using testing_support::read_file;

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

std::string fixture(const std::string& name) { return read_file(THUMBNAIL_FIXTURES "/" + name); }

// Package-like bytes around the images: the package tag, names, then export data.
std::string package(const std::string& images) {
  return "\xC1\x83\x2A\x9E\x00\x00\x01 /Game/Props/SM_Chair " + images + " export data \xFF\xD8";
}

// The compressed picture data of a PNG, as source art in bulk data would hold it.
std::string compressed_data() {
  const std::string png = fixture("thumb.png");
  const std::size_t data = png.find("IDAT") + 4;
  return png.substr(data, png.size() - data - 16);
}

struct Case {
  const char* name;
  std::string data;
  std::optional<std::string> expected;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::vector<Case> cases() {
  const std::string png = fixture("thumb.png");
  const std::string small_png = fixture("thumb-small.png");
  const std::string jpeg = fixture("thumb.jpg");
  const std::string progressive = fixture("thumb-progressive.jpg");
  const std::string end_chunk = png.substr(png.size() - 12);
  std::string bad_crc = png;
  bad_crc[png.find("IDAT") + 40] ^= 0x01;
  return {
      {"PNG thumbnail", package(png), png},
      {"JPEG thumbnail", package(jpeg), jpeg},
      {"progressive JPEG with restart markers", package(progressive), progressive},
      {"PNG signature followed by compressed data",
       package(kSignature + compressed_data() + end_chunk), std::nullopt},
      {"PNG without IHDR first", package(kSignature + png.substr(33)), std::nullopt},
      {"PNG with a wrong CRC", package(bad_crc), std::nullopt},
      {"PNG cut before IEND", package(png.substr(0, png.size() - 12)), std::nullopt},
      {"truncated JPEG", package(jpeg.substr(0, jpeg.size() - 100)), std::nullopt},
      {"JPEG without its end marker", package(jpeg.substr(0, jpeg.size() - 2)), std::nullopt},
      {"JPEG start and end marker without a picture", package("\xFF\xD8\xFF\xD9"), std::nullopt},
      {"both kinds, the larger PNG wins", package(jpeg + "--" + png), png},
      {"both kinds, the larger JPEG wins", package(small_png + jpeg), jpeg},
      {"a thumbnail inside an invalid candidate is still found",
       package(kSignature + compressed_data().substr(0, 300) + small_png + end_chunk), small_png},
      {"the first of two equal images", package(small_png + small_png), small_png},
      {"no signature", std::string(100, 'q'), std::nullopt},
      {"empty", "", std::nullopt},
  };
}

class EmbeddedImages : public testing::TestWithParam<Case> {};

TEST_P(EmbeddedImages, WholeData) {
  EXPECT_EQ(largest_embedded_image(GetParam().data), GetParam().expected);
}

// The file reader hands the data over in pieces; every split must give the same image.
TEST_P(EmbeddedImages, FedInPiecesOfEverySize) {
  const std::string& data = GetParam().data;
  for (std::size_t piece = 1; piece <= 17; ++piece) {
    EmbeddedImageFinder finder;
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
      // Bytes before the window that would pass for an image, should the finder look back.
      const std::string poisoned = fixture("thumb-small.png") + window;
      const std::size_t decided =
          finder.feed(std::string_view(poisoned).substr(poisoned.size() - window.size()), base);
      ASSERT_LE(window.size() - decided, EmbeddedImageFinder::max_undecided);
      window.erase(0, decided);
      base += decided;
    }
    const std::optional<std::string> image =
        found ? std::optional<std::string>(data.substr(found->begin, found->size())) : std::nullopt;
    EXPECT_EQ(image, GetParam().expected) << "pieces of " << piece;
    if (GetParam().expected && image) {
      EXPECT_EQ(found->begin, data.find(*GetParam().expected)) << "pieces of " << piece;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EmbeddedImages, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char c : std::string(info.param.name))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// Every search this machine runs finds a "\x89P" or "\xFF\xD8" pair at each offset of blocks of
// every width, past lone 0x89, 0xFF, "P" and 0xD8 bytes, and a 0x89 or 0xFF that ends the data.
TEST(SignatureSearch, EveryVariantFindsEachOffset) {
  std::string filler;
  for (std::size_t i = 0; i < 200; ++i) filler += "\x89xP\xD8y\xFF"[i % 6];
  const auto expected = [](const std::string& data, std::size_t from) {
    for (std::size_t at = from; at < data.size(); ++at) {
      const bool start = data[at] == '\x89' || data[at] == '\xFF';
      if (start && at + 1 == data.size()) return at;
      if ((data[at] == '\x89' && data[at + 1] == 'P') ||
          (data[at] == '\xFF' && data[at + 1] == '\xD8'))
        return at;
    }
    return data.size();
  };
  const std::vector<SignatureSearch> searches = signature_searches();
  for (std::size_t variant = 0; variant < searches.size(); ++variant) {
    for (const std::string pair : {"\x89P", "\xFF\xD8"}) {
      for (std::size_t at = 0; at + 1 < filler.size(); ++at) {
        std::string data = filler;
        data.replace(at, 2, pair);
        for (std::size_t from : {std::size_t{0}, at / 2, at, at + 1}) {
          ASSERT_EQ(searches[variant](data.data(), from, data.size()), expected(data, from))
              << "variant " << variant << ", pair at " << at << ", from " << from;
        }
      }
    }
    for (const char last : {'\x89', '\xFF'}) {
      for (std::size_t size = 1; size <= filler.size(); ++size) {
        const std::string data = filler.substr(0, size - 1) + last;
        ASSERT_EQ(searches[variant](data.data(), 0, size), expected(data, 0))
            << variant << " " << size;
      }
    }
  }
}

}  // namespace
}  // namespace keep
