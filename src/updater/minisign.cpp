/*
 * Reads minisign public keys and checks a file against a minisign signature, using libsodium.
 * parse_public_key makes a PublicKey from a setting, and verify_signature takes it through a fixed
 * order: the shape of the signature text, the algorithm, the key id, the signature over the file
 * and last the one over the comment. The comment is returned once all of these hold. The public
 * functions call sodium_ready first, and the helpers rely on it.
 */
#include "updater/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace keep::updater {

namespace {

constexpr std::size_t signature_bytes = crypto_sign_BYTES;
constexpr std::size_t prehash_bytes = crypto_generichash_BYTES_MAX;  // BLAKE2b-512
constexpr std::string_view trusted_prefix = "trusted comment: ";
constexpr std::string_view untrusted_prefix = "untrusted comment: ";

bool sodium_ready() {
  // The static is set once, even with several threads arriving together. sodium_init answers 1
  // when the library was already started, hence the test for >= 0.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::string trim_line_end(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
    line.remove_suffix(1);
  }
  return std::string(line);
}

std::optional<std::vector<unsigned char>> base64_decode(std::string_view text) {
  // Base64 text decodes to fewer bytes than it has characters, so its own size is room enough;
  // resize then cuts to the real length.
  std::vector<unsigned char> bytes(text.size());
  std::size_t length = 0;
  const char* end = nullptr;
  // Given `end`, libsodium stops at the first character it cannot decode and still reports
  // success. Comparing `end` with the text's end refuses input with anything left over.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                        &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    // On the last line without a break `end` is npos, so the count reaches past the text and
    // substr takes the rest.
    lines.push_back(trim_line_end(text.substr(start, end - start)));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// "Ed" + key id + key, the decoded key line.
std::optional<PublicKey> key_from_line(std::string_view line) {
  auto bytes = base64_decode(line);
  // The sizes add up as 2 + 8 + 32 = 42 bytes: the letters at 0, the key id from 2 and the key
  // from 10.
  if (!bytes || bytes->size() != 42 || (*bytes)[0] != 'E' || (*bytes)[1] != 'd') {
    return std::nullopt;
  }
  PublicKey key;
  std::copy_n(bytes->begin() + 2, 8, key.key_id.begin());
  std::copy_n(bytes->begin() + 10, 32, key.key.begin());
  return key;
}

std::optional<std::string> read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return content;
}

std::optional<std::array<unsigned char, prehash_bytes>> blake2b_of_file(
    const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, prehash_bytes);
  std::vector<char> buffer(1 << 16);
  // The read that meets the end of the file sets the fail state, yet gcount still tells how much
  // it got: 70000 bytes are hashed as 65536 and then 4464.
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()),
                              static_cast<unsigned long long>(in.gcount()));
  }
  if (in.bad()) return std::nullopt;
  std::array<unsigned char, prehash_bytes> hash;
  crypto_generichash_final(&state, hash.data(), hash.size());
  return hash;
}

bool ed25519_valid(const unsigned char* signature, const unsigned char* message, std::size_t length,
                   const PublicKey& key) {
  return crypto_sign_verify_detached(signature, message, length, key.key.data()) == 0;
}

}  // namespace

std::optional<std::string> decode_base64(std::string_view text) {
  if (!sodium_ready()) return std::nullopt;
  auto bytes = base64_decode(text);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

Result<PublicKey> parse_public_key(std::string_view setting) {
  if (!sodium_ready()) return fail("The signature library could not start");
  const std::string line = trim_line_end(setting);
  // Two forms are accepted: the bare key line, or a whole key file encoded once more in base64.
  // The second kind decodes to text starting with the comment prefix, not "Ed", so this first
  // attempt turns it down and the next one unpacks it.
  if (auto key = key_from_line(line)) return *key;
  if (auto file = base64_decode(line)) {
    const auto lines =
        split_lines(std::string_view(reinterpret_cast<const char*>(file->data()), file->size()));
    if (lines.size() == 2 && lines[0].starts_with(untrusted_prefix)) {
      if (auto key = key_from_line(lines[1])) return *key;
    }
  }
  return fail("The configured update public key is not a minisign public key");
}

Result<std::string> verify_signature(const PublicKey& key, std::string_view signature_file,
                                     const std::filesystem::path& file) {
  if (!sodium_ready()) return fail("The signature library could not start");
  const auto lines = split_lines(signature_file);
  // The four lines are the untrusted comment, the file's signature, the trusted comment and the
  // global signature. With any other count both values stay empty, and the test below stops at
  // !signature before it touches lines[0].
  const auto signature = lines.size() == 4 ? base64_decode(lines[1]) : std::nullopt;
  const auto global_signature = lines.size() == 4 ? base64_decode(lines[3]) : std::nullopt;
  if (!signature || signature->size() != 2 + 8 + signature_bytes || !global_signature ||
      global_signature->size() != signature_bytes || !lines[0].starts_with(untrusted_prefix) ||
      !lines[2].starts_with(trusted_prefix)) {
    return fail("The update's signature is malformed");
  }
  const unsigned char* algorithm = signature->data();
  // "ED" signs the BLAKE2b hash of the file, which is computed piece by piece; "Ed" signs the
  // file's bytes, so that branch has to hold the whole file in memory.
  const bool prehashed = algorithm[0] == 'E' && algorithm[1] == 'D';
  if (!prehashed && !(algorithm[0] == 'E' && algorithm[1] == 'd')) {
    return fail("The update's signature uses an unknown algorithm");
  }
  // The id proves nothing by itself; comparing it gives a clearer error for a different key than a
  // failed signature would.
  if (std::memcmp(signature->data() + 2, key.key_id.data(), key.key_id.size()) != 0) {
    return fail("The update was signed by another key");
  }
  // Skips the two algorithm letters and the eight bytes of the key id.
  const unsigned char* file_signature = signature->data() + 10;
  bool valid = false;
  if (prehashed) {
    const auto hash = blake2b_of_file(file);
    if (!hash) return fail("The downloaded update could not be read");
    valid = ed25519_valid(file_signature, hash->data(), hash->size(), key);
  } else {
    const auto content = read_file(file);
    if (!content) return fail("The downloaded update could not be read");
    valid = ed25519_valid(file_signature, reinterpret_cast<const unsigned char*>(content->data()),
                          content->size(), key);
  }
  if (!valid) return fail("The update's signature does not match the package");

  // The trusted comment is signed together with the file's signature.
  const std::string_view comment = std::string_view(lines[2]).substr(trusted_prefix.size());
  // The signed message is the 64 bytes of the file's signature followed by the comment without its
  // prefix or line end. A comment taken from another file's signature therefore fails here.
  std::vector<unsigned char> signed_comment(file_signature, file_signature + signature_bytes);
  signed_comment.insert(signed_comment.end(), comment.begin(), comment.end());
  if (!ed25519_valid(global_signature->data(), signed_comment.data(), signed_comment.size(), key)) {
    return fail("The update's trusted comment does not match its signature");
  }
  // Copied, because `comment` only views into `lines`, which ends with this call.
  return std::string(comment);
}

}  // namespace keep::updater
