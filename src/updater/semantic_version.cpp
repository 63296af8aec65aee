/*
 * Parses semantic versions strictly and orders them by precedence. parse_semantic_version peels
 * the text from the back: build metadata first, then the pre-release, then the three core numbers,
 * and a faulty piece refuses the whole text. The comparison relies on what parsing ensured:
 * numeric identifiers carry no leading zeros, so compare_identifier can order them without
 * converting them to numbers.
 */
#include "updater/semantic_version.h"

#include <algorithm>
#include <charconv>

namespace keep::updater {

namespace {

bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool identifier_character(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// Refuses "" and "01" but takes "0". A number above the 64-bit range makes from_chars report an
// error, so it is refused instead of wrapping.
std::optional<std::uint64_t> numeric_part(std::string_view text) {
  if (!all_digits(text) || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = text.find('.', start);
    // When no dot is left, dot - start is still at least the length of the rest, and substr clamps
    // it. Empty pieces are kept, so "1..2" gives "1", "" and "2" and the callers can refuse it.
    parts.push_back(text.substr(start, dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

// Identifiers are non-empty runs of [0-9A-Za-z-]; numeric pre-release identifiers have no
// leading zero.
bool valid_identifiers(const std::vector<std::string_view>& identifiers, bool numeric_rule) {
  return std::all_of(identifiers.begin(), identifiers.end(), [&](std::string_view id) {
    if (id.empty() || !std::all_of(id.begin(), id.end(), identifier_character)) return false;
    return !numeric_rule || !all_digits(id) || numeric_part(id).has_value();
  });
}

std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
  const bool a_numeric = all_digits(a);
  const bool b_numeric = all_digits(b);
  if (a_numeric && b_numeric) {
    // The number with more digits is the larger, so "9" comes before "10", which a plain text
    // comparison would reverse.
    if (a.size() != b.size()) return a.size() <=> b.size();  // no leading zeros
    return a.compare(b) <=> 0;
  }
  if (a_numeric != b_numeric)
    return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::optional<SemanticVersion> parse_semantic_version(std::string_view text) {
  // Build metadata is cut off first because it may hold a "-": "1.0.0+a-b" has no pre-release. Its
  // numbers may have leading zeros, hence the false below.
  const std::size_t plus = text.find('+');
  if (plus != std::string_view::npos) {
    if (!valid_identifiers(split_dots(text.substr(plus + 1)), false)) return std::nullopt;
    text = text.substr(0, plus);
  }
  SemanticVersion version;
  // Only the first "-" splits, so "1.0.0-rc-1" has the single identifier "rc-1".
  const std::size_t dash = text.find('-');
  if (dash != std::string_view::npos) {
    const auto identifiers = split_dots(text.substr(dash + 1));
    if (!valid_identifiers(identifiers, true)) return std::nullopt;
    version.prerelease.assign(identifiers.begin(), identifiers.end());
    text = text.substr(0, dash);
  }
  const auto core = split_dots(text);
  if (core.size() != 3) return std::nullopt;
  const auto major = numeric_part(core[0]);
  const auto minor = numeric_part(core[1]);
  const auto patch = numeric_part(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

std::strong_ordering operator<=>(const SemanticVersion& a, const SemanticVersion& b) {
  if (auto order = a.major <=> b.major; order != 0) return order;
  if (auto order = a.minor <=> b.minor; order != 0) return order;
  if (auto order = a.patch <=> b.patch; order != 0) return order;
  if (a.prerelease.empty() || b.prerelease.empty()) {
    // At least one list is empty here, so equal sizes mean that both are.
    return b.prerelease.size() == a.prerelease.size() ? std::strong_ordering::equal
           : a.prerelease.empty()                     ? std::strong_ordering::greater
                                                      : std::strong_ordering::less;
  }
  const std::size_t common = std::min(a.prerelease.size(), b.prerelease.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (auto order = compare_identifier(a.prerelease[i], b.prerelease[i]); order != 0) {
      return order;
    }
  }
  // When the shared identifiers are all equal, the longer list ranks higher: 1.0.0-rc comes before
  // 1.0.0-rc.1.
  return a.prerelease.size() <=> b.prerelease.size();
}

}  // namespace keep::updater
