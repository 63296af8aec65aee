/*
 * Turns the manifest's JSON text into a ReleaseEntry for one platform, or into a failure for the
 * first thing found wrong. Fields are read through optional_text, which answers an empty string
 * for a missing or mistyped one, and the required ones are then tested in turn; missing notes or
 * pub_date pass.
 */
#include "updater/release_manifest.h"

#include <nlohmann/json.hpp>

#include "updater/semantic_version.h"

namespace keep::updater {

namespace {

std::string optional_text(const nlohmann::json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

Result<ReleaseEntry> parse_release_manifest(std::string_view text, std::string_view platform) {
  // With exceptions off, broken JSON gives a discarded value, which is not an object, so the next
  // test covers it as well.
  const nlohmann::json manifest = nlohmann::json::parse(text, nullptr, false);
  if (!manifest.is_object()) return fail("The release manifest is not a JSON object");
  ReleaseEntry entry{.version = optional_text(manifest, "version"),
                     .notes = optional_text(manifest, "notes"),
                     .pub_date = optional_text(manifest, "pub_date"),
                     .url = {},
                     .signature = {}};
  if (!parse_semantic_version(entry.version)) {
    return fail("The release manifest has no valid version");
  }
  auto platforms = manifest.find("platforms");
  const std::string key(platform);
  // The contains test must come before the lookup, because operator[] on a const JSON object has
  // undefined behaviour for a missing key.
  if (platforms == manifest.end() || !platforms->is_object() || !platforms->contains(key) ||
      !(*platforms)[key].is_object()) {
    return fail("The release manifest has no package for " + key);
  }
  const nlohmann::json& package = (*platforms)[key];
  entry.url = optional_text(package, "url");
  entry.signature = optional_text(package, "signature");
  if (entry.url.rfind("https://", 0) != 0) {
    return fail("The release manifest's package address is not HTTPS");
  }
  if (entry.signature.empty()) return fail("The release manifest's package has no signature");
  return entry;
}

}  // namespace keep::updater
