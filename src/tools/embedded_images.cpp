#include "tools/png_streams.h"

#include <string.h>

#if defined(__SSE2__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace keep {

namespace {

constexpr std::string_view png_signature("\x89PNG\r\n\x1a\n", 8);
constexpr std::string_view image_end("IEND");
constexpr std::size_t crc_size = 4;

std::size_t signature_start_bytewise(const char* data, std::size_t at, std::size_t size) {
  for (; at < size; ++at) {
    if (data[at] == png_signature[0] && (at + 1 == size || data[at + 1] == png_signature[1]))
      return at;
  }
  return size;
}

// Two bytes at a time, because single 0x89 bytes are common in package data (one in 256 of random
// bytes) and a call per one costs more than the scan. The last bytes go bytewise.
#if defined(__SSE2__) && defined(__GNUC__)
std::size_t signature_start_sse2(const char* data, std::size_t at, std::size_t size) {
  const __m128i first = _mm_set1_epi8(static_cast<char>(0x89));
  const __m128i second = _mm_set1_epi8('P');
  const auto pairs = [&](std::size_t offset) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + offset));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + offset + 1));
    return _mm_and_si128(_mm_cmpeq_epi8(here, first), _mm_cmpeq_epi8(next, second));
  };
  for (; at + 33 <= size; at += 32) {
    const __m128i low = pairs(at);
    const __m128i high = pairs(at + 16);
    if (_mm_movemask_epi8(_mm_or_si128(low, high)) == 0) continue;
    const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(low)) |
                          static_cast<unsigned>(_mm_movemask_epi8(high)) << 16;
    return at + static_cast<std::size_t>(__builtin_ctz(hits));
  }
  return signature_start_bytewise(data, at, size);
}

__attribute__((target("avx2"))) std::size_t signature_start_avx2(const char* data, std::size_t at,
                                                                 std::size_t size) {
  const __m256i first = _mm256_set1_epi8(static_cast<char>(0x89));
  const __m256i second = _mm256_set1_epi8('P');
  for (; at + 65 <= size; at += 64) {
    const char* block = data + at;
    const __m256i low = _mm256_and_si256(
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(block)), first),
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 1)), second));
    const __m256i high = _mm256_and_si256(
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32)), first),
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 33)),
                          second));
    const __m256i either = _mm256_or_si256(low, high);
    if (_mm256_testz_si256(either, either)) continue;
    const std::uint64_t hits =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32;
    return at + static_cast<std::size_t>(__builtin_ctzll(hits));
  }
  return signature_start_sse2(data, at, size);
}
#endif

std::size_t find_signature_start(const char* data, std::size_t from, std::size_t size) {
  static const SignatureSearch fastest = signature_searches().front();
  return fastest(data, from, size);
}

}  // namespace

void PngStreamFinder::keep(ByteRange stream) {
  if (!longest_ || stream.size() > longest_->size()) longest_ = stream;
}

// Positions are decided only when every byte a match there needs is in the window, or the data
// ends with it; the rest is left undecided for the next window.
std::size_t PngStreamFinder::scan(std::string_view window, std::uint64_t base, bool last) {
  const char* data = window.data();
  const std::uint64_t end = base + window.size();
  const auto at = [&](std::uint64_t offset) { return data + (offset - base); };
  while (next_ < end) {
    if (!in_stream_) {
      const std::size_t offset = find_signature_start(data, next_ - base, window.size());
      if (offset == window.size()) {
        next_ = end;
        return window.size();
      }
      const std::uint64_t candidate = base + offset;
      // A signature counts only with at least one byte after it.
      if (candidate + png_signature.size() + 1 > end) {
        next_ = last ? end : candidate;
        if (last) return window.size();
        return candidate - base;
      }
      if (std::string_view(at(candidate), png_signature.size()) == png_signature) {
        in_stream_ = true;
        stream_begin_ = candidate;
        next_ = candidate + png_signature.size();
      } else {
        next_ = candidate + 1;
      }
      continue;
    }
    const void* found = memmem(at(next_), end - next_, image_end.data(), image_end.size());
    const std::uint64_t marker =
        found == nullptr ? end : base + (static_cast<const char*>(found) - data);
    if (found != nullptr && marker + image_end.size() + crc_size <= end) {
      keep({stream_begin_, marker + image_end.size() + crc_size});
      in_stream_ = false;
      next_ = marker + image_end.size() + crc_size;
      continue;
    }
    if (last) {
      keep({stream_begin_, end});
      in_stream_ = false;
      next_ = end;
      return window.size();
    }
    // Undecided: a marker without its CRC yet, or the last bytes that may begin one.
    const std::uint64_t keep_from =
        found != nullptr ? marker : std::max(next_, end - (image_end.size() - 1));
    next_ = keep_from;
    return keep_from - base;
  }
  return window.size();
}

std::size_t PngStreamFinder::feed(std::string_view window, std::uint64_t base) {
  return scan(window, base, false);
}

std::optional<ByteRange> PngStreamFinder::finish(std::string_view window, std::uint64_t base) {
  scan(window, base, true);
  if (in_stream_) keep({stream_begin_, base + window.size()});
  return longest_;
}

std::vector<SignatureSearch> signature_searches() {
  std::vector<SignatureSearch> searches;
#if defined(__SSE2__) && defined(__GNUC__)
  if (__builtin_cpu_supports("avx2")) searches.push_back(signature_start_avx2);
  searches.push_back(signature_start_sse2);
#endif
  searches.push_back(signature_start_bytewise);
  return searches;
}

std::optional<std::string> largest_embedded_png(std::string_view data) {
  PngStreamFinder finder;
  const std::optional<ByteRange> stream = finder.finish(data, 0);
  if (!stream) return std::nullopt;
  return std::string(data.substr(stream->begin, stream->size()));
}

}  // namespace keep
