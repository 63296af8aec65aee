/*
 * Feeds JSON texts to parse_release_manifest and checks both outcomes: the fields of the entry for
 * this_platform, or the exact error for a manifest that cannot be used. Nothing is downloaded and
 * no signature is verified, so addresses and signatures here need just the right form.
 */
#include "updater/release_manifest.h"

#include <gtest/gtest.h>

namespace keep::updater {
namespace {

TEST(ReleaseManifest, ReadsThisPlatformsPackage) {
  // The other platform comes first, so a parser that took the first package instead of looking up
  // the key would return the wrong address and signature.
  auto entry = parse_release_manifest(R"({
    "version": "0.3.0", "notes": "Faster sync", "pub_date": "2026-12-01T10:00:00Z",
    "platforms": {
      "windows-x86_64": {"url": "https://r.example/w.zip", "signature": "d2lu"},
      "linux-x86_64": {"url": "https://r.example/l.tar.gz", "signature": "bGlu"}}})",
                                      this_platform);
  ASSERT_TRUE(entry) << entry.error();
  EXPECT_EQ(entry.value().version, "0.3.0");
  EXPECT_EQ(entry.value().notes, "Faster sync");
  EXPECT_EQ(entry.value().pub_date, "2026-12-01T10:00:00Z");
  EXPECT_EQ(entry.value().url, "https://r.example/l.tar.gz");
  EXPECT_EQ(entry.value().signature, "bGlu");
}

TEST(ReleaseManifest, RefusesAManifestItCannotUse) {
  // A valid platforms member without the outer braces. Wrapped alone as "{" + package + "}" it is
  // a manifest that lacks nothing but the version.
  const std::string package =
      R"("platforms": {"linux-x86_64": {"url": "https://r/p.tar.gz", "signature": "c2ln"}})";
  struct Case {
    std::string manifest;
    std::string error;
  };
  // From the third case on, each text is valid JSON with a single defect, so the error can be tied
  // to one check: version missing, version malformed, platform missing, plain HTTP, signature
  // missing.
  const Case cases[] = {
      {"not json", "The release manifest is not a JSON object"},
      {"[1]", "The release manifest is not a JSON object"},
      {"{" + package + "}", "The release manifest has no valid version"},
      {R"({"version": "v0.3", )" + package + "}", "The release manifest has no valid version"},
      {R"({"version": "0.3.0", "platforms": {"darwin-aarch64": {"url": "https://r/p", "signature": "c2ln"}}})",
       "The release manifest has no package for linux-x86_64"},
      {R"({"version": "0.3.0", "platforms": {"linux-x86_64": {"url": "http://r/p.tar.gz", "signature": "c2ln"}}})",
       "The release manifest's package address is not HTTPS"},
      {R"({"version": "0.3.0", "platforms": {"linux-x86_64": {"url": "https://r/p.tar.gz"}}})",
       "The release manifest's package has no signature"},
  };
  for (const Case& c : cases) {
    auto entry = parse_release_manifest(c.manifest, this_platform);
    // Stops at the first manifest wrongly accepted, since error() has no meaning on a success.
    ASSERT_FALSE(entry) << c.manifest;
    EXPECT_EQ(entry.error(), c.error) << c.manifest;
  }
}

}  // namespace
}  // namespace keep::updater
