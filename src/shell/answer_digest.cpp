#include "shell/answer_digest.h"

#include <sodium.h>

#include "core/text.h"

namespace keep {

std::string answer_digest(std::string_view bytes) {
  // Picks the fastest implementation for this processor; the digest is the same either way.
  static const bool fast = sodium_init() >= 0;
  (void)fast;
  unsigned char digest[16];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size(), nullptr, 0);
  return hex_text(digest);
}

}  // namespace keep
