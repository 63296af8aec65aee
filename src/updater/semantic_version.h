#pragma once
// Semantic versions (MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD]) and their precedence.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keep::updater {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> prerelease;  // dot-separated identifiers; build metadata is dropped
};

// Nothing for a text that is not a semantic version (leading zeros, missing parts, stray text).
std::optional<SemanticVersion> parse_semantic_version(std::string_view text);

// Precedence: a pre-release comes before its release; build metadata does not count.
std::strong_ordering operator<=>(const SemanticVersion& a, const SemanticVersion& b);
inline bool operator==(const SemanticVersion& a, const SemanticVersion& b) {
  return (a <=> b) == std::strong_ordering::equal;
}

}  // namespace keep::updater
