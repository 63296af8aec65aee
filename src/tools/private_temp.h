#pragma once
// The user's private temporary folder, where the 3D export keeps its script and model files.

#include <filesystem>
#include <string_view>

#include "core/result.h"

namespace keep {

// $XDG_RUNTIME_DIR/corvane-keep, else ${TMPDIR:-/tmp}/corvane-keep-<uid>; made when missing and
// accepted only as a real folder (not a link) of ours with mode 0700.
Result<std::filesystem::path> private_temp_folder();

// Replaces the file atomically with `bytes`, mode 0600: a new file beside it, renamed over it, so a
// reader sees the old content or the new, and a link at the path is replaced, never followed. The
// error is the system's text.
Status write_private_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace keep
