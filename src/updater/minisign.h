#pragma once
// Verification of minisign signatures (Ed25519 over the file, or over its BLAKE2b-512 hash in the
// prehashed form) with libsodium. Every doubt is a refusal.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace keep::updater {

struct PublicKey {
  std::array<unsigned char, 8> key_id;
  std::array<unsigned char, 32> key;
};

// Takes the key line of a minisign public-key file, or the Base64 text of the whole file (its
// comment line and key line).
Result<PublicKey> parse_public_key(std::string_view setting);

// Standard Base64 with padding; nothing for any other text.
std::optional<std::string> decode_base64(std::string_view text);

// Checks `file` against the text of a minisign signature file: the key id, the signature over the
// file and the global signature over the trusted comment. Answers the trusted comment.
Result<std::string> verify_signature(const PublicKey& key, std::string_view signature_file,
                                     const std::filesystem::path& file);

}  // namespace keep::updater
