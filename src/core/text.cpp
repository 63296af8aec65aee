/*
 * Byte-level text helpers: trimming of UTF-8 white space, hex, size parsing, ASCII case and line
 * breaks. Trimming looks for one white space character at a time, forwards from the front and
 * backwards from the end. Line splitting gathers bytes in a pending buffer until a line feed
 * arrives, so a line may span several chunks, and the final call to finish hands over what is
 * left.
 */
#include "core/text.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace keep {

std::string hex_text(std::span<const unsigned char> bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    text += digits[byte >> 4];
    text += digits[byte & 0xf];
  }
  return text;
}

std::size_t white_space_at(std::string_view text, std::size_t at) {
  // Positions past the end read as 0, so a sequence cut short matches nothing, and trim_view's
  // forward loop stops at the end of the text.
  const auto byte = [&](std::size_t i) {
    return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
  };
  const unsigned char first = byte(0);
  if ((first >= 0x09 && first <= 0x0D) || first == 0x20) return 1;
  if (first == 0xC2) return byte(1) == 0x85 || byte(1) == 0xA0 ? 2 : 0;  // U+0085, U+00A0
  if (first == 0xE1) return byte(1) == 0x9A && byte(2) == 0x80 ? 3 : 0;  // U+1680
  if (first == 0xE2) {
    const unsigned char second = byte(1);
    const unsigned char third = byte(2);
    if (second == 0x80) {
      // U+2000..U+200A, U+2028, U+2029, U+202F
      return (third >= 0x80 && third <= 0x8A) || third == 0xA8 || third == 0xA9 || third == 0xAF
                 ? 3
                 : 0;
    }
    return second == 0x81 && third == 0x9F ? 3 : 0;  // U+205F
  }
  if (first == 0xE3) return byte(1) == 0x80 && byte(2) == 0x80 ? 3 : 0;  // U+3000
  return 0;
}

namespace {

// Byte length of a White_Space character ending just before `end`, 0 when there is none.
std::size_t white_space_before(std::string_view text, std::size_t end) {
  // Steps back over at most three bytes, the longest white space encoding here. For 61 C2 A0, A0
  // is a continuation byte and is passed over, then C2 gives length 2.
  for (std::size_t length = 1; length <= 3 && length <= end; ++length) {
    const std::size_t start = end - length;
    // Only a lead byte can start a character.
    if ((static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) continue;
    // The character must end exactly at `end`: a space followed by a stray 80 byte matches with
    // length 1, not 2, and so is not trimmed.
    return white_space_at(text.substr(0, end), start) == length ? length : 0;
  }
  return 0;
}

}  // namespace

std::string_view trim_view(std::string_view text) {
  std::size_t begin = 0;
  while (std::size_t length = white_space_at(text, begin)) begin += length;
  std::size_t end = text.size();
  while (end > begin) {
    const std::size_t length = white_space_before(text, end);
    if (length == 0) break;
    end -= length;
  }
  return text.substr(begin, end - begin);
}

std::string trim(std::string_view text) { return std::string(trim_view(text)); }

std::optional<std::uint64_t> plain_file_size(const std::string& text) {
  std::string_view digits(text);
  if (digits.starts_with('+')) digits.remove_prefix(1);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars takes no sign for an unsigned value and stops at the first non-digit, so "+12"
  // gives 12, while "++1", "-1", "12a" and a number past 64 bits give nothing.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    return std::nullopt;
  return value;
}

std::string with_line_feeds(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      result += text[i];
      continue;
    }
    result += '\n';
    // The line feed of a CR LF pair is skipped, so "a\r\nb\rc" becomes "a\nb\nc".
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return result;
}

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string ascii_lowered(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), ascii_lower);
  return lowered;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  // The form with both end iterators also makes texts of different length unequal.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

LineSplitter::LineSplitter(std::function<void(std::string_view)> on_line, std::size_t max_line)
    : on_line_(std::move(on_line)), max_line_(max_line) {}

void LineSplitter::feed(std::string_view chunk) {
  std::size_t newline;
  while ((newline = chunk.find('\n')) != std::string_view::npos) {
    keep(chunk.substr(0, newline));
    emit_pending();
    chunk.remove_prefix(newline + 1);
  }
  // The rest waits for the next chunk: "ab\ncd" then "e\n" emits "ab" and "cde".
  keep(chunk);
}

void LineSplitter::finish() {
  // Text that ends in a line feed leaves nothing pending, so no extra empty line follows it.
  if (!pending_.empty()) emit_pending();
}

void LineSplitter::keep(std::string_view piece) {
  // Takes only the room left: with a limit of 5 and 3 bytes pending, 2 more are kept. The min
  // keeps the unsigned subtraction from wrapping.
  pending_.append(piece.substr(0, max_line_ - std::min(pending_.size(), max_line_)));
}

void LineSplitter::emit_pending() {
  std::string_view line(pending_);
  // The carriage return is removed only here because it and its line feed may arrive in different
  // chunks.
  if (line.ends_with('\r')) line.remove_suffix(1);
  // The view points into the pending buffer, which is cleared right after, so a callback that
  // keeps the line must copy it, as lines_of does.
  on_line_(line);
  pending_.clear();
}

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  LineSplitter splitter([&](std::string_view line) { lines.emplace_back(line); });
  splitter.feed(text);
  splitter.finish();
  return lines;
}

}  // namespace keep
