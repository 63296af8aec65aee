#pragma once
// Blame of one file revision and the unified diffs of the code view.

#include <cstddef>
#include <string>

#include "core/app_state.h"
#include "core/command_result.h"

namespace keep {

inline constexpr std::size_t annotation_limit = 2'000'000;

// Longer texts keep their longest prefix of at most `annotation_limit` bytes that ends on a
// character boundary, followed by "\n… (truncated)".
std::string capped_annotation(std::string text);

// Each line of `spec` with the changelist and user that last changed it.
CommandResult p4_annotate(const AppState& state, const std::string& spec);
// A workspace file opened for edit against its depot revision.
CommandResult p4_diff(const AppState& state, const std::string& file);
// The older revision `spec1` against the newer `spec2`.
CommandResult p4_diff2(const AppState& state, const std::string& spec1, const std::string& spec2);

}  // namespace keep
