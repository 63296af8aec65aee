#pragma once
// Unpacks an update package (.tar.gz of the install folder) with libarchive. A package holding an
// absolute path, a ".." step, a link that leads out of the folder or an entry that is not a file,
// folder or link is refused whole.

#include <filesystem>
#include <string_view>

#include "core/result.h"

namespace keep::updater {

// Whether a link at `entry` (relative to the folder) pointing at `target` stays inside the folder.
bool link_stays_inside(std::string_view entry, std::string_view target);

// Writes the package's entries under `folder`, which must exist and be empty.
Status unpack_package(const std::filesystem::path& package, const std::filesystem::path& folder);

}  // namespace keep::updater
