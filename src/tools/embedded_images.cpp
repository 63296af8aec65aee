/*
 * Finds the largest PNG or JPEG image, by byte count, embedded in data that comes whole or window
 * by window. A vectorised scan looks for the first two bytes of either signature; a full signature
 * opens a candidate, whose structure parser reads on until it accepts or rejects the image.
 * Positions are absolute in the data, so candidates carry over between windows. Windows go to feed
 * in order and the last one to finish, which returns the result.
 */
#include "tools/embedded_images.h"

#include <algorithm>
#include <variant>

#if defined(__SSE2__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace keep {

namespace {

constexpr std::string_view png_signature("\x89PNG\r\n\x1a\n", 8);
constexpr std::string_view jpeg_start("\xFF\xD8\xFF", 3);
// The bytes a JPEG check starts after: the start marker, not the next marker's first byte.
constexpr std::size_t jpeg_start_marker_size = 2;

bool may_start_signature(char first, char second) {
  return (first == png_signature[0] && second == png_signature[1]) ||
         (first == jpeg_start[0] && second == jpeg_start[1]);
}

// Returns size when nothing is found. The last byte has no partner to test, so 0x89 or 0xFF there
// counts as a hit: the rest of the signature may come with the next window.
std::size_t signature_start_bytewise(const char* data, std::size_t at, std::size_t size) {
  for (; at < size; ++at) {
    const bool last = at + 1 == size;
    if ((last && (data[at] == png_signature[0] || data[at] == jpeg_start[0])) ||
        (!last && may_start_signature(data[at], data[at + 1])))
      return at;
  }
  return size;
}

// Pairs of bytes, because single 0x89 and 0xFF bytes are common in package data (one in 256 of
// random bytes) and a call per one costs more than the scan. The last bytes go bytewise.
#if defined(__SSE2__) && defined(__GNUC__)
std::size_t signature_start_sse2(const char* data, std::size_t at, std::size_t size) {
  const __m128i png_first = _mm_set1_epi8(png_signature[0]);
  const __m128i png_second = _mm_set1_epi8(png_signature[1]);
  const __m128i jpeg_first = _mm_set1_epi8(jpeg_start[0]);
  const __m128i jpeg_second = _mm_set1_epi8(jpeg_start[1]);
  // Byte i of the result is set where data[offset + i] and the byte after it form a pair; the
  // second load, one byte on, catches pairs that straddle two blocks.
  const auto pairs = [&](std::size_t offset) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + offset));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + offset + 1));
    return _mm_or_si128(
        _mm_and_si128(_mm_cmpeq_epi8(here, png_first), _mm_cmpeq_epi8(next, png_second)),
        _mm_and_si128(_mm_cmpeq_epi8(here, jpeg_first), _mm_cmpeq_epi8(next, jpeg_second)));
  };
  // A round covers 32 starting positions but reads 33 bytes; a bound of 32 would read past the
  // data when exactly 32 bytes are left.
  for (; at + 33 <= size; at += 32) {
    const __m128i low = pairs(at);
    const __m128i high = pairs(at + 16);
    if (_mm_movemask_epi8(_mm_or_si128(low, high)) == 0) continue;
    // Bit n stands for position at + n, so the lowest set bit is the earliest pair: byte 3 of the
    // high block gives bit 19.
    const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(low)) |
                          static_cast<unsigned>(_mm_movemask_epi8(high)) << 16;
    return at + static_cast<std::size_t>(__builtin_ctz(hits));
  }
  return signature_start_bytewise(data, at, size);
}

// Compiled for AVX2 whatever the build's flags, so it may run only where the processor supports
// it.
__attribute__((target("avx2"))) __m256i signature_pairs_avx2(const char* block) {
  const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
  const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 1));
  const __m256i png = _mm256_and_si256(_mm256_cmpeq_epi8(here, _mm256_set1_epi8(png_signature[0])),
                                       _mm256_cmpeq_epi8(next, _mm256_set1_epi8(png_signature[1])));
  const __m256i jpeg = _mm256_and_si256(_mm256_cmpeq_epi8(here, _mm256_set1_epi8(jpeg_start[0])),
                                        _mm256_cmpeq_epi8(next, _mm256_set1_epi8(jpeg_start[1])));
  return _mm256_or_si256(png, jpeg);
}

__attribute__((target("avx2"))) std::size_t signature_start_avx2(const char* data, std::size_t at,
                                                                 std::size_t size) {
  for (; at + 65 <= size; at += 64) {
    const __m256i low = signature_pairs_avx2(data + at);
    const __m256i high = signature_pairs_avx2(data + at + 32);
    const __m256i either = _mm256_or_si256(low, high);
    if (_mm256_testz_si256(either, either)) continue;
    // Going through 32 unsigned bits keeps a hit at byte 31 of low from being sign-extended into
    // the bits of high.
    const std::uint64_t hits =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32;
    return at + static_cast<std::size_t>(__builtin_ctzll(hits));
  }
  return signature_start_sse2(data, at, size);
}

// A mask per byte class, the pair's test folded into the second compare: about a third of the
// AVX2 search's work per byte.
__attribute__((target("avx512bw"))) std::size_t signature_start_avx512(const char* data,
                                                                       std::size_t at,
                                                                       std::size_t size) {
  const __m512i png_first = _mm512_set1_epi8(png_signature[0]);
  const __m512i png_second = _mm512_set1_epi8(png_signature[1]);
  const __m512i jpeg_first = _mm512_set1_epi8(jpeg_start[0]);
  const __m512i jpeg_second = _mm512_set1_epi8(jpeg_start[1]);
  for (; at + 65 <= size; at += 64) {
    const __m512i here = _mm512_loadu_si512(data + at);
    const __m512i next = _mm512_loadu_si512(data + at + 1);
    const __mmask64 hits =
        _mm512_mask_cmpeq_epi8_mask(_mm512_cmpeq_epi8_mask(here, png_first), next, png_second) |
        _mm512_mask_cmpeq_epi8_mask(_mm512_cmpeq_epi8_mask(here, jpeg_first), next, jpeg_second);
    if (hits != 0) return at + static_cast<std::size_t>(__builtin_ctzll(hits));
  }
  // At most 64 bytes are left. Without a hit, the AVX2 loop takes none of 64, SSE2 takes 32 and
  // the bytewise loop the last 32.
  return signature_start_avx2(data, at, size);
}
#endif

std::size_t find_signature_start(const char* data, std::size_t from, std::size_t size) {
  // Chosen once, at the first call; front() relies on the list never being empty.
  static const SignatureSearch fastest = signature_searches().front();
  return fastest(data, from, size);
}

}  // namespace

// Among images of equal size the one that begins first wins, whatever order they complete in.
void EmbeddedImageFinder::keep(ByteRange image) {
  if (!largest_ || image.size() > largest_->size() ||
      (image.size() == largest_->size() && image.begin < largest_->begin))
    largest_ = image;
}

// A position is decided once all of its signature is in the window, or the data ends with it; the
// rest is left undecided for the next window.
std::size_t EmbeddedImageFinder::find_signatures(std::string_view window, std::uint64_t base,
                                                 bool last) {
  const std::uint64_t end = base + window.size();
  // next_ is the first undecided position, so bytes seen again in an overlapping window open no
  // second candidate.
  while (next_ < end) {
    const std::size_t offset = find_signature_start(window.data(), next_ - base, window.size());
    if (offset == window.size()) break;
    const std::uint64_t candidate = base + offset;
    const bool png = window[offset] == png_signature[0];
    const std::string_view signature = png ? png_signature : jpeg_start;
    if (candidate + signature.size() > end) {
      if (last) break;
      // In a 100-byte window at base 1000, a PNG start at offset 97 would need bytes up to 1105,
      // past the end at 1100: next_ becomes 1097 and 97 is returned.
      next_ = candidate;
      return offset;
    }
    // The search resumes one byte on, so an image nested in another gets its own candidate. A
    // signature met while the list is full is passed over for good.
    next_ = candidate + 1;
    if (window.substr(offset, signature.size()) != signature || open_.size() == max_open_candidates)
      continue;
    if (png) {
      open_.push_back({candidate, candidate + png_signature.size(), PngStructure()});
    } else {
      open_.push_back({candidate, candidate + jpeg_start_marker_size, JpegStructure()});
    }
  }
  next_ = end;
  return window.size();
}

void EmbeddedImageFinder::check_candidates(std::string_view window, std::uint64_t base) {
  const auto* data = reinterpret_cast<const unsigned char*>(window.data());
  const std::uint64_t end = base + window.size();
  std::erase_if(open_, [&](Candidate& candidate) {
    const ImageVerdict verdict = std::visit(
        [&](auto& structure) {
          // Bytes already read are skipped: with next at 1100 and a new window at base 1097,
          // reading starts at offset 3.
          candidate.next += structure.feed(data + (candidate.next - base), end - candidate.next);
          return structure.verdict();
        },
        candidate.structure);
    if (verdict == ImageVerdict::valid) keep({candidate.begin, candidate.next});
    return verdict != ImageVerdict::pending;
  });
}

// The next window must start no later than next_ and the open candidates' next, because offsets
// are unsigned differences from base.
std::size_t EmbeddedImageFinder::feed(std::string_view window, std::uint64_t base) {
  // Signatures come first so that a candidate opened here reads its bytes from this same window.
  const std::size_t decided = find_signatures(window, base, false);
  check_candidates(window, base);
  return decided;
}

std::optional<ByteRange> EmbeddedImageFinder::finish(std::string_view window, std::uint64_t base) {
  find_signatures(window, base, true);
  check_candidates(window, base);
  // Candidates still pending have run out of data and do not count. largest_ and next_ are not
  // reset, so a finder serves one run of data.
  open_.clear();
  return largest_;
}

// Widest first, as find_signature_start takes the front. SSE2 needs no run-time check, since its
// branch is compiled only when the build already targets it.
std::vector<SignatureSearch> signature_searches() {
  std::vector<SignatureSearch> searches;
#if defined(__SSE2__) && defined(__GNUC__)
  if (__builtin_cpu_supports("avx512bw")) searches.push_back(signature_start_avx512);
  if (__builtin_cpu_supports("avx2")) searches.push_back(signature_start_avx2);
  searches.push_back(signature_start_sse2);
#endif
  searches.push_back(signature_start_bytewise);
  return searches;
}

std::optional<std::string> largest_embedded_image(std::string_view data) {
  EmbeddedImageFinder finder;
  // Data in one piece needs no feed, and base 0 makes the range index data directly.
  const std::optional<ByteRange> image = finder.finish(data, 0);
  if (!image) return std::nullopt;
  return std::string(data.substr(image->begin, image->size()));
}

}  // namespace keep
