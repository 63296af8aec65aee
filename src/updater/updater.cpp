/*
 * Finds a newer release and installs it. check_for_update fetches the manifest and answers an
 * entry only when its version is higher than the running one; download_and_install takes such an
 * entry. The install keeps a fixed order: key and signature are decoded, the package is downloaded
 * into the InstallWork's file, its signature is verified, the signed comment is matched to the
 * version, and only then does install() run. A failing step ends the operation and its failure is
 * returned.
 */
#include "updater/updater.h"

#include <algorithm>

#include "updater/minisign.h"
#include "updater/semantic_version.h"

namespace keep::updater {

namespace {

constexpr std::size_t max_manifest_bytes = 1 << 20;
// Far above any release of the program, and small enough that a broken or hostile server cannot
// fill the disk beside the install folder.
constexpr std::uint64_t max_package_bytes = std::uint64_t{512} << 20;
constexpr long no_content = 204;

// The manifest is not signed; the trusted comment is. A comment naming the version as one of its
// words ("corvane-keep 0.3.0") keeps a forged manifest from passing an older package off as new.
bool names_version(std::string_view comment, std::string_view version) {
  constexpr std::string_view spaces = " \t";
  for (std::size_t start = comment.find_first_not_of(spaces); start != std::string_view::npos;) {
    // Whole words are compared, since a plain search would find "0.3.0" inside "10.3.0". The last
    // word may have no space after it, so npos is clamped to the comment's length.
    const std::size_t end = std::min(comment.find_first_of(spaces, start), comment.size());
    if (comment.substr(start, end - start) == version) return true;
    start = comment.find_first_not_of(spaces, end);
  }
  return false;
}

}  // namespace

Result<std::optional<ReleaseEntry>> check_for_update(const std::string& endpoint,
                                                     std::string_view running_version,
                                                     const Cancelled& cancelled) {
  if (endpoint.empty()) return std::optional<ReleaseEntry>();
  if (endpoint.rfind("https://", 0) != 0) return fail("The update endpoint is not HTTPS");
  auto answer = https_get(endpoint, max_manifest_bytes, cancelled);
  if (!answer) return answer.failure();
  if (answer.value().status == no_content) return std::optional<ReleaseEntry>();
  auto release = parse_release_manifest(answer.value().body, this_platform);
  if (!release) return release.failure();
  // parse_release_manifest has already refused a version that does not parse, so offered holds a
  // value and is used below without a test.
  const auto offered = parse_semantic_version(release.value().version);
  const auto running = parse_semantic_version(running_version);
  if (!running) return fail("The running version is not a semantic version");
  // Build metadata does not count in this comparison, so "1.2.0+5" is no update for "1.2.0".
  if (*offered <= *running) return std::optional<ReleaseEntry>();
  return std::optional<ReleaseEntry>(std::move(release).value());
}

Status download_and_install(const ReleaseEntry& release, std::string_view public_key,
                            const InstallTarget& target, const InstallEvents& events,
                            const Cancelled& cancelled) {
  if (public_key.empty()) return fail("No public key is configured to verify updates");
  auto key = parse_public_key(public_key);
  if (!key) return key.failure();
  const auto signature = decode_base64(release.signature);
  if (!signature) return fail("The update's signature is malformed");
  auto work = InstallWork::begin(target);
  if (!work) return work.failure();
  const InstallWork& install = *work.value();
  if (auto downloaded = https_download(release.url, install.package_file(), max_package_bytes,
                                       events.download, cancelled);
      !downloaded) {
    return downloaded;
  }
  // The callback may be unset. It tells only that the bytes have arrived; verification can still
  // fail after it.
  if (events.finished) events.finished();
  auto comment = verify_signature(key.value(), *signature, install.package_file());
  if (!comment) return comment.failure();
  if (!names_version(comment.value(), release.version)) {
    return fail("The update's signature is not for version " + release.version);
  }
  return install.install();
}

}  // namespace keep::updater
