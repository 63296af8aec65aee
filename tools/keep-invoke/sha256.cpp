/*
 * Hashes a byte string in one call to libsodium and gives the digest as hex text.
 */
#include "sha256.h"

#include <array>

#include <sodium.h>

#include "core/text.h"

namespace keep {

std::string sha256_hex(std::string_view bytes) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size());
  return hex_text(digest);
}

}  // namespace keep
