#pragma once
// Finding the PNG images embedded in a package: a stream runs from the PNG signature to the CRC
// after the first "IEND" that follows it, or to the end of the data. The longest stream wins; of
// equal ones the first. Signatures inside a stream are not looked for.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keep {

struct ByteRange {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  std::uint64_t size() const { return end - begin; }
};

// Scans data handed over in consecutive pieces, so a file never needs to be held whole.
class PngStreamFinder {
 public:
  // The bytes at `window` start at offset `base` of the data. The caller keeps the window's
  // undecided end: the first `feed` answers how many bytes of the window are decided, and the
  // next window must begin with the rest. At most `max_undecided` bytes stay undecided.
  std::size_t feed(std::string_view window, std::uint64_t base);
  // The end of the data: the window holds the undecided rest and nothing follows it.
  std::optional<ByteRange> finish(std::string_view window, std::uint64_t base);

  static constexpr std::size_t max_undecided = 8;

 private:
  std::size_t scan(std::string_view window, std::uint64_t base, bool last);
  void keep(ByteRange stream);

  bool in_stream_ = false;
  std::uint64_t stream_begin_ = 0;
  std::uint64_t next_ = 0;  // the first offset not yet examined
  std::optional<ByteRange> longest_;
};

// Where a signature may begin in data[from, size): 0x89 followed by "P", or 0x89 as the last byte;
// `size` when nowhere. One search per instruction set this machine runs, the fastest first; all
// give the same answers.
using SignatureSearch = std::size_t (*)(const char* data, std::size_t from, std::size_t size);
std::vector<SignatureSearch> signature_searches();

// The longest embedded PNG stream of data held whole.
std::optional<std::string> largest_embedded_png(std::string_view data);

}  // namespace keep
