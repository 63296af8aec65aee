#pragma once
// The release manifest the endpoint publishes: JSON with `version`, `notes`, `pub_date` and, per
// platform, the package's `url` and `signature` (Base64 of a minisign signature file).

#include <string>
#include <string_view>

#include "core/result.h"

namespace keep::updater {

inline constexpr std::string_view this_platform = "linux-x86_64";

struct ReleaseEntry {
  std::string version;
  std::string notes;
  std::string pub_date;
  std::string url;        // HTTPS address of the .tar.gz package
  std::string signature;  // Base64 of the minisign signature file
};

// Refuses a manifest that is not JSON, has no semantic version, or no HTTPS package with a
// signature for `platform`.
Result<ReleaseEntry> parse_release_manifest(std::string_view text, std::string_view platform);

}  // namespace keep::updater
