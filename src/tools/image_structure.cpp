/*
 * Two state machines that follow the framing of PNG and JPEG data and stop at a verdict. Each
 * `feed` may end anywhere, even inside a field, because the current step, the partly filled field
 * and the count of bytes left to skip are kept between calls. The PNG check runs payloads through
 * a CRC, while the JPEG check skips segments by length and scans entropy-coded data for markers.
 * While the verdict is pending all bytes given are taken; afterwards none are.
 */
#include "tools/image_structure.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace keep {

namespace {

std::uint32_t big_endian_32(const unsigned char* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | bytes[3];
}

bool is_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::uint32_t crc_of(std::uint32_t crc, const unsigned char* data, std::size_t size) {
  return static_cast<std::uint32_t>(crc32(crc, data, static_cast<uInt>(size)));
}

}  // namespace

std::size_t PngStructure::feed(const unsigned char* data, std::size_t size) {
  std::size_t at = 0;
  while (at < size && verdict_ == ImageVerdict::pending) {
    if (step_ == Step::body) {
      const std::size_t take = std::min<std::size_t>(remaining_, size - at);
      crc_ = crc_of(crc_, data + at, take);
      remaining_ -= static_cast<std::uint32_t>(take);
      at += take;
      if (remaining_ == 0) step_ = Step::crc;
      continue;
    }
    // A chunk header is a 4-byte length and a 4-byte type; the CRC field has 4 bytes.
    const std::size_t wanted = step_ == Step::header ? 8 : 4;
    const std::size_t take = std::min(wanted - filled_, size - at);
    std::memcpy(field_ + filled_, data + at, take);
    filled_ += take;
    at += take;
    // The field continues in the next piece; field_ and filled_ hold what has arrived.
    if (filled_ < wanted) continue;
    filled_ = 0;
    if (step_ == Step::header) {
      chunk_header();
    } else {
      chunk_end();
    }
  }
  return at;
}

void PngStructure::chunk_header() {
  const std::uint32_t length = big_endian_32(field_);
  const unsigned char* type = field_ + 4;
  const bool is_header = std::memcmp(type, "IHDR", 4) == 0;
  last_chunk_ = std::memcmp(type, "IEND", 4) == 0;
  // Comparing first_chunk_ with is_header rejects both a first chunk other than IHDR and a second
  // IHDR later on.
  if (length > 0x7FFFFFFF || !std::all_of(type, type + 4, is_letter) || first_chunk_ != is_header ||
      (is_header && length != 13) || (last_chunk_ && length != 0)) {
    verdict_ = ImageVerdict::invalid;
    return;
  }
  first_chunk_ = false;
  // A PNG chunk's CRC covers type and data but not the length, so it starts with the type and the
  // body is added as it arrives.
  crc_ = crc_of(crc_of(0, nullptr, 0), type, 4);
  remaining_ = length;
  step_ = length == 0 ? Step::crc : Step::body;
}

// IEND makes the image valid only here, after its own CRC has matched.
void PngStructure::chunk_end() {
  if (big_endian_32(field_) != crc_) {
    verdict_ = ImageVerdict::invalid;
  } else if (last_chunk_) {
    verdict_ = ImageVerdict::valid;
  }
  step_ = Step::header;
}

std::size_t JpegStructure::feed(const unsigned char* data, std::size_t size) {
  std::size_t at = 0;
  while (at < size && verdict_ == ImageVerdict::pending) {
    switch (step_) {
      case Step::marker_start:
        if (data[at++] != 0xFF) verdict_ = ImageVerdict::invalid;
        step_ = Step::marker;
        break;
      case Step::marker:
        // Fill bytes may stand before any marker.
        if (data[at] != 0xFF) marker(data[at]);
        ++at;
        break;
      case Step::length:
        length_[filled_++] = data[at++];
        if (filled_ < 2) break;
        filled_ = 0;
        // The length counts its own two bytes: 00 10 means 16, leaving 14 to skip. A value below 2
        // is impossible, and exactly 2 leaves an empty segment.
        remaining_ = std::uint32_t{length_[0]} << 8 | length_[1];
        if (remaining_ < 2) {
          verdict_ = ImageVerdict::invalid;
          break;
        }
        remaining_ -= 2;
        step_ = Step::segment;
        break;
      case Step::segment: {
        const std::size_t take = std::min<std::size_t>(remaining_, size - at);
        remaining_ -= static_cast<std::uint32_t>(take);
        at += take;
        // After a scan's header comes entropy-coded data without a length, so its end has to be
        // found by looking for markers.
        if (remaining_ == 0) step_ = segment_is_scan_ ? Step::entropy : Step::marker_start;
        break;
      }
      case Step::entropy: {
        const void* marker_byte = std::memchr(data + at, 0xFF, size - at);
        if (marker_byte == nullptr) return size;
        at = static_cast<std::size_t>(static_cast<const unsigned char*>(marker_byte) - data) + 1;
        // A step of its own, so that an FF at the end of one piece is still paired with the code
        // that begins the next.
        step_ = Step::entropy_marker;
        break;
      }
      case Step::entropy_marker: {
        const unsigned char code = data[at++];
        // A stuffed zero byte or a restart marker continues the scan's data.
        if (code == 0x00 || (code >= 0xD0 && code <= 0xD7)) {
          step_ = Step::entropy;
        } else if (code != 0xFF) {
          // Not necessarily the end: tables or another scan may follow, as in progressive images.
          marker(code);
        }
        break;
      }
    }
  }
  return at;
}

void JpegStructure::marker(unsigned char code) {
  // C4, C8 and CC lie within the range of the frame markers but do not start a frame; C4, for one,
  // defines Huffman tables.
  const bool start_of_frame =
      code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
  const bool start_of_scan = code == 0xDA;
  if (code == 0xD9) {
    verdict_ = scan_seen_ ? ImageVerdict::valid : ImageVerdict::invalid;
    return;
  }
  // Segments with a length: frames, tables, scans, restart intervals, application data, comments.
  const bool has_length = (code >= 0xC0 && code <= 0xCF) || (code >= 0xDA && code <= 0xFE);
  // Also turns away a second start marker D8 and restart markers outside scan data, which have no
  // length to skip by.
  if (!has_length || (start_of_scan && !frame_seen_)) {
    verdict_ = ImageVerdict::invalid;
    return;
  }
  frame_seen_ = frame_seen_ || start_of_frame;
  scan_seen_ = scan_seen_ || start_of_scan;
  segment_is_scan_ = start_of_scan;
  step_ = Step::length;
}

}  // namespace keep
