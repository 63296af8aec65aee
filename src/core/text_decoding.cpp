#include "core/text_decoding.h"

#include <cstdint>
#include <cstring>

namespace keep {

namespace {

constexpr char32_t replacement_character = 0xFFFD;

// The WHATWG UTF-8 decoder's view of one lead byte: how many continuation bytes follow and
// the allowed range of the first of them (which rules out overlong forms and surrogates).
struct LeadByte {
  int continuation_count;  // -1: not a valid lead byte
  unsigned char lower;
  unsigned char upper;
  char32_t bits;
};

LeadByte read_lead(unsigned char byte) {
  if (byte < 0x80) return {0, 0x80, 0xBF, byte};
  if (byte >= 0xC2 && byte <= 0xDF) return {1, 0x80, 0xBF, static_cast<char32_t>(byte & 0x1F)};
  if (byte >= 0xE0 && byte <= 0xEF) {
    return {2, static_cast<unsigned char>(byte == 0xE0 ? 0xA0 : 0x80),
            static_cast<unsigned char>(byte == 0xED ? 0x9F : 0xBF),
            static_cast<char32_t>(byte & 0xF)};
  }
  if (byte >= 0xF0 && byte <= 0xF4) {
    return {3, static_cast<unsigned char>(byte == 0xF0 ? 0x90 : 0x80),
            static_cast<unsigned char>(byte == 0xF4 ? 0x8F : 0xBF),
            static_cast<char32_t>(byte & 0x7)};
  }
  return {-1, 0, 0, 0};
}

// Decodes one character at `at`. Gives the code point (U+FFFD for a malformed sequence) and
// advances `at` past the maximal subpart that was consumed.
char32_t next_code_point(std::string_view bytes, std::size_t& at) {
  const LeadByte lead = read_lead(static_cast<unsigned char>(bytes[at++]));
  if (lead.continuation_count < 0) return replacement_character;
  char32_t code_point = lead.bits;
  unsigned char lower = lead.lower;
  unsigned char upper = lead.upper;
  for (int i = 0; i < lead.continuation_count; ++i) {
    if (at >= bytes.size()) return replacement_character;
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte < lower || byte > upper) return replacement_character;  // byte is not consumed
    code_point = (code_point << 6) | (byte & 0x3F);
    lower = 0x80;
    upper = 0xBF;
    ++at;
  }
  return code_point;
}

std::uint64_t load_word(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// The upper half of windows-1251 (0x80..0xFF) as the WHATWG index gives it; its one hole, 0x98,
// is U+0098 there.
constexpr char16_t windows_1251_upper_half[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

}  // namespace

void append_utf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

bool is_valid_utf8(std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t at = 0;
  while (at < bytes.size()) {
    // Plain ASCII, the bulk of p4's output, is checked eight bytes at a time.
    while (at + 8 <= bytes.size() && (load_word(data + at) & 0x8080808080808080ULL) == 0) at += 8;
    if (at >= bytes.size()) break;
    if (static_cast<unsigned char>(data[at]) < 0x80) {
      ++at;
      continue;
    }
    const std::size_t start = at;
    if (next_code_point(bytes, at) == replacement_character) {
      // A genuine U+FFFD in the input (EF BF BD) is valid; anything else that gave it is not.
      if (at - start != 3 || std::memcmp(data + start, "\xEF\xBF\xBD", 3) != 0) return false;
    }
  }
  return true;
}

std::string decode_utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) append_utf8(out, next_code_point(bytes, at));
  return out;
}

std::string decode_utf16(std::string_view bytes, bool big_endian) {
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  const auto unit_at = [&](std::size_t at) -> char16_t {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return big_endian ? static_cast<char16_t>(first << 8 | second)
                      : static_cast<char16_t>(second << 8 | first);
  };
  const auto is_lead = [](char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
  const auto is_trail = [](char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
  std::size_t at = 0;
  while (at + 1 < bytes.size()) {
    const char16_t unit = unit_at(at);
    at += 2;
    if (is_lead(unit) && at + 1 < bytes.size() && is_trail(unit_at(at))) {
      const char16_t trail = unit_at(at);
      at += 2;
      append_utf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (trail - 0xDC00));
    } else if (is_lead(unit) || is_trail(unit)) {
      append_utf8(out, replacement_character);
    } else {
      append_utf8(out, unit);
    }
  }
  if (at < bytes.size()) append_utf8(out, replacement_character);  // an odd last byte
  return out;
}

std::string decode_windows_1251(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    append_utf8(out, value < 0x80 ? value : windows_1251_upper_half[value - 0x80]);
  }
  return out;
}

}  // namespace keep
