/*
 * Computes an MD5 digest in one call and returns it as 32 hexadecimal digits. Whole 64-byte blocks
 * are read straight from the input, and the remainder is copied to a local buffer, padded and
 * given the message length. process_block folds each block into the four-word state, so blocks
 * must be passed in input order.
 */
#include "md5.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace standin {

namespace {

constexpr std::array<std::uint32_t, 64> shifts = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9,  14, 20, 5, 9,
    14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    4, 11, 16, 23, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// Entry i is the whole part of |sin(i + 1)| times 2^32, with the angle in radians.
std::array<std::uint32_t, 64> make_constants() {
  std::array<std::uint32_t, 64> constants{};
  for (std::size_t i = 0; i < 64; ++i)
    constants[i] = static_cast<std::uint32_t>(
        std::floor(std::fabs(std::sin(static_cast<double>(i + 1))) * 4294967296.0));
  return constants;
}

// The count must be from 1 to 31, since shifting a 32-bit value by 32 is undefined.
std::uint32_t rotate_left(std::uint32_t value, std::uint32_t count) {
  return (value << count) | (value >> (32 - count));
}

void process_block(std::array<std::uint32_t, 4>& state, const unsigned char* block) {
  static const auto constants = make_constants();
  std::uint32_t words[16];
  for (int i = 0; i < 16; ++i)
    words[i] = static_cast<std::uint32_t>(block[i * 4]) |
               static_cast<std::uint32_t>(block[i * 4 + 1]) << 8 |
               static_cast<std::uint32_t>(block[i * 4 + 2]) << 16 |
               static_cast<std::uint32_t>(block[i * 4 + 3]) << 24;
  // These are copies, so the old state is still there to be added after the 64 steps.
  auto [a, b, c, d] = state;
  for (std::uint32_t i = 0; i < 64; ++i) {
    std::uint32_t mixed, index;
    if (i < 16) {
      mixed = (b & c) | (~b & d);
      index = i;
    } else if (i < 32) {
      mixed = (d & b) | (~d & c);
      index = (5 * i + 1) % 16;
    } else if (i < 48) {
      mixed = b ^ c ^ d;
      index = (3 * i + 5) % 16;
    } else {
      mixed = c ^ (b | ~d);
      index = (7 * i) % 16;
    }
    // The old d is saved first because it becomes a after the new b has used the old a.
    std::uint32_t next = d;
    d = c;
    c = b;
    b = b + rotate_left(a + mixed + constants[i] + words[index], shifts[i]);
    a = next;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

}  // namespace

std::string md5_hex(std::string_view bytes) {
  std::array<std::uint32_t, 4> state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  std::size_t whole = bytes.size() / 64 * 64;
  for (std::size_t at = 0; at < whole; at += 64)
    process_block(state, reinterpret_cast<const unsigned char*>(bytes.data()) + at);
  unsigned char tail[128] = {};
  std::size_t rest = bytes.size() - whole;
  std::memcpy(tail, bytes.data() + whole, rest);
  tail[rest] = 0x80;
  // The 0x80 byte and the 8-byte length need 9 bytes: a rest of 55 fits in one block, 56 takes
  // two.
  std::size_t tail_size = rest + 9 <= 64 ? 64 : 128;
  std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
  // The length is in bits, low byte first, in the last 8 bytes of the padding.
  for (int i = 0; i < 8; ++i) tail[tail_size - 8 + i] = static_cast<unsigned char>(bits >> (8 * i));
  for (std::size_t at = 0; at < tail_size; at += 64) process_block(state, tail + at);
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string digest;
  for (std::uint32_t word : state)
    for (int i = 0; i < 4; ++i) {
      auto byte = static_cast<unsigned char>(word >> (8 * i));
      digest += hex[byte >> 4];
      digest += hex[byte & 0xf];
    }
  return digest;
}

}  // namespace standin
