#pragma once
// Checking that the bytes after an image signature have the structure of a whole image, as they
// arrive piece by piece: nothing is decoded, and the check holds only a few bytes of state.

#include <cstddef>
#include <cstdint>

namespace keep {

enum class ImageVerdict { pending, valid, invalid };

// A PNG after its 8-byte signature: chunks whose lengths, letter-only types and CRCs hold, the
// first an IHDR of 13 bytes, through an empty IEND.
class PngStructure {
 public:
  // Takes bytes up to the verdict; answers how many it took.
  std::size_t feed(const unsigned char* data, std::size_t size);
  ImageVerdict verdict() const { return verdict_; }

 private:
  void chunk_header();
  void chunk_end();

  enum class Step { header, body, crc } step_ = Step::header;
  unsigned char field_[8] = {};
  std::size_t filled_ = 0;
  std::uint32_t remaining_ = 0;
  std::uint32_t crc_ = 0;
  bool first_chunk_ = true;
  bool last_chunk_ = false;
  ImageVerdict verdict_ = ImageVerdict::pending;
};

// A JPEG after its start marker FF D8: marker segments with lengths, a frame header before the
// first scan, entropy-coded data holding only stuffed bytes and restart markers, and an end marker
// FF D9 after at least one scan.
class JpegStructure {
 public:
  std::size_t feed(const unsigned char* data, std::size_t size);
  ImageVerdict verdict() const { return verdict_; }

 private:
  void marker(unsigned char code);

  enum class Step { marker_start, marker, length, segment, entropy, entropy_marker };
  Step step_ = Step::marker_start;
  unsigned char length_[2] = {};
  std::size_t filled_ = 0;
  std::uint32_t remaining_ = 0;
  bool segment_is_scan_ = false;
  bool frame_seen_ = false;
  bool scan_seen_ = false;
  ImageVerdict verdict_ = ImageVerdict::pending;
};

}  // namespace keep
