#pragma once
// Small text rules shared by the native side.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace keep {

// Byte length of the Unicode White_Space character starting at `text[at]` (UTF-8), 0 when none.
std::size_t white_space_at(std::string_view text, std::size_t at);

// White space as Unicode defines it, line breaks included, removed at both ends.
std::string trim(std::string_view text);
// The same, as a view into `text`.
std::string_view trim_view(std::string_view text);

// Bytes as lower-case hex, two digits each.
std::string hex_text(std::span<const unsigned char> bytes);

// A server's `fileSize`: decimal digits after at most one "+", fitting 64 bits.
std::optional<std::uint64_t> plain_file_size(const std::string& text);

// Line breaks of any platform (CR LF, lone CR) become line feeds.
std::string with_line_feeds(std::string_view text);

// ASCII letters lowered, every other byte kept. Enough to find the English phrases p4 prints: no
// other character lower-cases into one of their ASCII letters.
std::string ascii_lowered(std::string_view text);
// Equal but for the case of ASCII letters.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

// Cuts a byte stream that arrives in pieces into lines, each handed to `on_line` once complete: a
// line ends at a line feed, which is removed with a carriage return before it. A line keeps at
// most `max_line` bytes; the rest of a longer one is dropped.
class LineSplitter {
 public:
  explicit LineSplitter(std::function<void(std::string_view)> on_line,
                        std::size_t max_line = std::numeric_limits<std::size_t>::max());

  void feed(std::string_view chunk);
  // A last line without a line feed is a line too.
  void finish();

 private:
  void keep(std::string_view piece);
  void emit_pending();

  std::function<void(std::string_view)> on_line_;
  std::size_t max_line_;
  std::string pending_;
};

// The lines of a whole text, cut as LineSplitter cuts them.
std::vector<std::string> lines_of(std::string_view text);

}  // namespace keep
