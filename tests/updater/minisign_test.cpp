/*
 * Checks key parsing and signature verification against keys and signatures made by the real
 * minisign program, so both sides must agree on the format. Two key pairs are shared by the suite:
 * publisher is the expected signer, stranger a valid key that must not be accepted. Tests sign a
 * package, then alter one input at a time (the package, the comment, the signature text or the
 * key) and expect the error for exactly that input.
 */
#include "updater/minisign.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include "minisign_keys.h"

namespace keep::updater {
namespace {

using test::MinisignKeys;

class Minisign : public ::testing::Test {
 protected:
  // The pairs are made once per suite, because each one starts a minisign process. They are
  // pointers so that TearDownTestSuite can end their lives and remove their folders' owners before
  // the program exits.
  static void SetUpTestSuite() {
    publisher = new MinisignKeys("publisher");
    stranger = new MinisignKeys("stranger");
  }
  static void TearDownTestSuite() {
    delete publisher;
    delete stranger;
  }

  PublicKey publisher_key() const { return parse_public_key(publisher->public_key_line()).value(); }

  static MinisignKeys* publisher;
  static MinisignKeys* stranger;
  test_support::TempFolder folder;
  // Relies on folder being declared above it. The content is 100000 equal bytes, so a single
  // changed byte at a known offset is easy to make.
  std::filesystem::path package = folder.write_file("package.tar.gz", std::string(100000, 'k'));
};
MinisignKeys* Minisign::publisher = nullptr;
MinisignKeys* Minisign::stranger = nullptr;

TEST_F(Minisign, AcceptsTheKeyLineOrTheWholeKeyFileInBase64) {
  // The whole file in Base64 is how the release process publishes the key.
  const std::string file = publisher->public_key_file_text();
  // The macro's length counts the terminating zero that sodium_bin2base64 writes: 3 input bytes
  // give 5, for 4 characters and the zero. The resize below drops it, as it is not part of the
  // Base64 text.
  std::string encoded(sodium_base64_ENCODED_LEN(file.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(encoded.data(), encoded.size(),
                    reinterpret_cast<const unsigned char*>(file.data()), file.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  encoded.resize(encoded.size() - 1);
  auto from_file = parse_public_key(encoded);
  auto from_line = parse_public_key(publisher->public_key_line());
  ASSERT_TRUE(from_file) << from_file.error();
  ASSERT_TRUE(from_line) << from_line.error();
  // Both forms must give the same key and key id, not merely parse.
  EXPECT_EQ(from_file.value().key, from_line.value().key);
  EXPECT_EQ(from_file.value().key_id, from_line.value().key_id);

  for (const char* setting :
       {"", "not base64!", "RWRpMIJjDPGJ35LRPj", "dW50cnVzdGVkIGNvbW1lbnQ6"}) {
    EXPECT_FALSE(parse_public_key(setting)) << setting;
  }
}

TEST_F(Minisign, AcceptsBothSignatureForms) {
  // false signs a hash of the package and true the package itself; both must verify and return the
  // trusted comment.
  for (const bool legacy : {false, true}) {
    auto comment = verify_signature(
        publisher_key(), publisher->sign(package, "corvane-keep 0.3.0", legacy), package);
    ASSERT_TRUE(comment) << comment.error();
    EXPECT_EQ(comment.value(), "corvane-keep 0.3.0");
  }
}

TEST_F(Minisign, RefusesEveryDoubt) {
  const std::string signature = publisher->sign(package, "release 0.3.0");
  const std::string legacy = publisher->sign(package, "release 0.3.0", true);
  const std::string good = test::read_text(package);

  EXPECT_EQ(
      verify_signature(publisher_key(), stranger->sign(package, "release 0.3.0"), package).error(),
      "The update was signed by another key");

  for (const std::string& form : {signature, legacy}) {
    // Replaces the byte at offset 5000 and keeps the length at 100000, so a check of the size
    // alone would miss it. The truncated file below is 99999 bytes.
    folder.write_file("tampered.tar.gz", good.substr(0, 5000) + "K" + good.substr(5001));
    EXPECT_EQ(verify_signature(publisher_key(), form, folder.path() / "tampered.tar.gz").error(),
              "The update's signature does not match the package");
    folder.write_file("truncated.tar.gz", good.substr(0, good.size() - 1));
    EXPECT_EQ(verify_signature(publisher_key(), form, folder.path() / "truncated.tar.gz").error(),
              "The update's signature does not match the package");
  }

  std::string changed_comment = signature;
  // Both comments are 13 characters long. The package and its own signature stay intact, so just
  // the separate signature over the comment can reveal the change.
  changed_comment.replace(changed_comment.find("release 0.3.0"), 13, "release 9.9.9");
  EXPECT_EQ(verify_signature(publisher_key(), changed_comment, package).error(),
            "The update's trusted comment does not match its signature");

  // An empty text, one cut off halfway, and one without its first line.
  for (const std::string& broken : {std::string(), signature.substr(0, signature.size() / 2),
                                    signature.substr(signature.find('\n') + 1)}) {
    EXPECT_EQ(verify_signature(publisher_key(), broken, package).error(),
              "The update's signature is malformed");
  }
  EXPECT_EQ(verify_signature(publisher_key(), signature, folder.path() / "missing").error(),
            "The downloaded update could not be read");
}

}  // namespace
}  // namespace keep::updater
