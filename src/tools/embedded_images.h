#pragma once
// Finding the images embedded in a package: every PNG signature and JPEG start marker begins a
// candidate, which counts only once its bytes form a whole image (image_structure.h). The largest
// such image wins; of equal ones the first.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tools/image_structure.h"

namespace keep {

struct ByteRange {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  std::uint64_t size() const { return end - begin; }
};

// Scans data handed over in consecutive pieces, so a file never needs to be held whole.
class EmbeddedImageFinder {
 public:
  // The bytes at `window` start at offset `base` of the data. The caller keeps the window's
  // undecided end: `feed` answers how many bytes of the window are decided, and the next window
  // must begin with the rest. At most `max_undecided` bytes stay undecided.
  std::size_t feed(std::string_view window, std::uint64_t base);
  // The end of the data: the window holds the undecided rest and nothing follows it. Images not
  // complete by then do not count.
  std::optional<ByteRange> finish(std::string_view window, std::uint64_t base);

  static constexpr std::size_t max_undecided = 8;
  // Candidates checked at once; signatures found while this many are open are passed over, so
  // that nested signatures cannot multiply the work per byte.
  static constexpr std::size_t max_open_candidates = 32;

 private:
  struct Candidate {
    std::uint64_t begin;
    std::uint64_t next;  // the first offset the check has not taken
    std::variant<PngStructure, JpegStructure> structure;
  };

  std::size_t find_signatures(std::string_view window, std::uint64_t base, bool last);
  void check_candidates(std::string_view window, std::uint64_t base);
  void keep(ByteRange image);

  std::uint64_t next_ = 0;  // the first offset not yet searched for a signature
  std::vector<Candidate> open_;
  std::optional<ByteRange> largest_;
};

// Where a signature may begin in data[from, size): 0x89 followed by "P", 0xFF followed by 0xD8,
// or 0x89 or 0xFF as the last byte; `size` when nowhere. One search per instruction set this
// machine runs, the fastest first; all give the same answers.
using SignatureSearch = std::size_t (*)(const char* data, std::size_t from, std::size_t size);
std::vector<SignatureSearch> signature_searches();

// The largest embedded image of data held whole.
std::optional<std::string> largest_embedded_image(std::string_view data);

}  // namespace keep
