#pragma once
// The list of a package's own files, kept at the root of the folder the package unpacks into, so
// that a release unpacked by hand carries it too. The updater swaps a folder only when the folder
// holds nothing but what its list names: any other file there is not the updater's to move.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace keep::updater {

// One entry a line, relative to the folder; folders end with "/". The list names itself.
inline constexpr std::string_view file_list_name = "corvane-keep.files";

// Writes the list of everything `folder` holds (links are listed, never followed).
Status write_file_list(const std::filesystem::path& folder);

// The first entry of `folder` that its list does not name, or nothing when the folder holds only
// what the list names. Fails, with a text that goes after the folder's name, when the folder has no
// readable list or cannot be read.
Result<std::optional<std::string>> unlisted_entry(const std::filesystem::path& folder);

}  // namespace keep::updater
