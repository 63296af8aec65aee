/*
 * Escapes text for JSON by copying runs of harmless bytes whole and rewriting only the bytes
 * between them. The search tests eight bytes at a time and goes byte by byte only near a hit or at
 * the end. Bytes from 0x7F up pass through unchanged, and whether they form valid UTF-8 is not
 * checked.
 */
#include "core/json_text.h"

#include <cstdint>
#include <cstring>

namespace keep {

namespace {

constexpr std::uint64_t ones = 0x0101010101010101ULL;
constexpr std::uint64_t high_bits = 0x8080808080808080ULL;

bool is_special(unsigned char byte) { return byte < 0x20 || byte == '"' || byte == '\\'; }

// Whether any of the eight bytes is '"', '\' or below 0x20 (the usual zero-byte test on the word
// and on its differences from those bytes).
bool word_has_special(std::uint64_t word) {
  const auto has_zero = [](std::uint64_t v) { return (v - ones) & ~v & high_bits; };
  // A byte below 0x20 borrows into its top bit: 0x1F - 0x20 gives 0xFF, while 0x20 - 0x20 gives 0.
  // `~word` leaves out bytes that had the top bit already, such as those of Cyrillic letters. A
  // borrow can mark a higher byte wrongly, but only when a lower one truly matched, so the yes or
  // no is exact.
  const std::uint64_t below_space = (word - ones * 0x20) & ~word & high_bits;
  return (has_zero(word ^ (ones * '"')) | has_zero(word ^ (ones * '\\')) | below_space) != 0;
}

void append_escape(std::string& out, unsigned char byte) {
  switch (byte) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: {
      static constexpr char hex[] = "0123456789abcdef";
      const char escaped[] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xF]};
      out.append(escaped, sizeof escaped);
    }
  }
}

}  // namespace

std::size_t find_json_special(std::string_view text, std::size_t from) {
  std::size_t at = from;
  // Most texts hold nothing to escape: look at eight bytes at a time.
  while (at + 8 <= text.size()) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    // The word tells only that there is a hit; the byte loop below finds its position.
    if (word_has_special(word)) break;
    at += 8;
  }
  while (at < text.size() && !is_special(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  std::size_t run_start = 0;
  std::size_t special;
  // For a"b the first hit is at 1: `a` is copied, the quote escaped, and the search resumes at 2.
  // The next result is 3, the size, so `b` is left for the append after the loop.
  while ((special = find_json_special(text, run_start)) < text.size()) {
    out.append(text.data() + run_start, special - run_start);
    append_escape(out, static_cast<unsigned char>(text[special]));
    run_start = special + 1;
  }
  out.append(text.data() + run_start, text.size() - run_start);
  out += '"';
}

std::string json_string(std::string_view text) {
  std::string out;
  // Room for the text and its two quotes; only escapes can make it grow further.
  out.reserve(text.size() + 2);
  append_json_string(out, text);
  return out;
}

}  // namespace keep
