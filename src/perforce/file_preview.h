#pragma once
// Whole file contents between the page and the workspace or the server: previews under one size
// limit, and the editor's save.

#include <cstdint>
#include <optional>
#include <string>

#include "core/app_state.h"
#include "core/command_result.h"
#include "core/paths.h"  // depot_file_to_local
#include "core/result.h"
#include "core/text.h"  // plain_file_size

namespace keep {

inline constexpr std::uint64_t preview_limit = std::uint64_t{1} << 26;  // 64 MiB

// "File is too large to preview (<size in whole MiB> MB, limit 64 MB)".
std::string too_large_message(std::uint64_t size);

// The whole local file, refused above the limit; never holds more than the limit and one byte.
Result<std::string> read_preview_file(const std::string& path);

// A local file inside the workspace.
CommandResult read_file(const AppState& state, const std::string& path);
// The workspace copy of a depot file.
CommandResult read_depot(const AppState& state, const std::string& depot);
// A file revision as the server stores it.
CommandResult print_depot(const AppState& state, const std::string& spec);
// Opens the file for edit and replaces its workspace copy with `content`, even when the edit is
// refused (the text is never lost), which then answers an error naming the refusal. A workspace
// copy deleted on disk is written back only with `restore`; without it that is "File not found".
CommandResult write_depot(const AppState& state, const std::string& depot,
                          const std::string& content, bool restore);

}  // namespace keep
