#include "shell/answer_digest.h"

#include <sodium.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/parallel_pieces.h"
#include "core/text.h"

namespace keep {

namespace {

// Leaves are cut at fixed offsets, so the same text gives the same digest on any machine.
constexpr std::size_t leaf_size = 256 * 1024;
constexpr std::size_t leaf_digest_size = 32;
constexpr std::size_t size_field = 8;  // the text's size, little-endian, before the leaf digests
// Hashing a piece smaller than this takes less than starting a thread.
constexpr std::size_t min_piece_size = std::size_t{1} << 20;

// Leaves and the root are hashed apart, so that no list of leaf digests reads as a leaf.
constexpr unsigned char leaf_personal[crypto_generichash_blake2b_PERSONALBYTES + 1] =
    "keep answer leaf";
constexpr unsigned char root_personal[crypto_generichash_blake2b_PERSONALBYTES + 1] =
    "keep answer root";

void hash(std::span<unsigned char> digest, const void* bytes, std::size_t size,
          const unsigned char* personal) {
  crypto_generichash_blake2b_salt_personal(digest.data(), digest.size(),
                                           static_cast<const unsigned char*>(bytes), size, nullptr,
                                           0, nullptr, personal);
}

}  // namespace

std::string answer_digest(std::string_view bytes) {
  // Picks the fastest implementation for this processor; the digest is the same either way.
  static const bool fast = sodium_init() >= 0;
  (void)fast;
  // The root hashes the text's size and the digest of each leaf in order.
  const std::size_t leaves = bytes.empty() ? 1 : (bytes.size() + leaf_size - 1) / leaf_size;
  std::vector<unsigned char> root_input(size_field + leaves * leaf_digest_size);
  for (std::size_t i = 0; i < size_field; ++i) {
    root_input[i] = static_cast<unsigned char>(static_cast<std::uint64_t>(bytes.size()) >> (8 * i));
  }
  const std::size_t pieces = piece_count(bytes.size(), min_piece_size);
  run_pieces(pieces, [&](std::size_t piece) {
    for (std::size_t leaf = leaves * piece / pieces; leaf < leaves * (piece + 1) / pieces; ++leaf) {
      const std::string_view content = bytes.substr(leaf * leaf_size, leaf_size);
      hash({root_input.data() + size_field + leaf * leaf_digest_size, leaf_digest_size},
           content.data(), content.size(), leaf_personal);
    }
  });
  std::array<unsigned char, 16> digest;
  hash(digest, root_input.data(), root_input.size(), root_personal);
  return hex_text(digest);
}

}  // namespace keep
