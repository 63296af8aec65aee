#pragma once
// The updater's two operations, run away from the main thread: looking for a newer release and
// installing it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "updater/https_client.h"
#include "updater/install_folder.h"
#include "updater/release_manifest.h"

namespace keep::updater {

// The release the endpoint offers when it is newer than `running_version`; nothing when the
// endpoint is empty, answers 204, or offers this version or an older one.
Result<std::optional<ReleaseEntry>> check_for_update(const std::string& endpoint,
                                                     std::string_view running_version,
                                                     const Cancelled& cancelled);

struct InstallEvents {
  DownloadEvents download;
  std::function<void()> finished;  // the download is complete
};

// Downloads the release's package, verifies it against `public_key` before unpacking anything, and
// swaps it into the install folder.
Status download_and_install(const ReleaseEntry& release, std::string_view public_key,
                            const InstallTarget& target, const InstallEvents& events,
                            const Cancelled& cancelled);

}  // namespace keep::updater
