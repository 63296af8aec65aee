#pragma once
// Printing a stored revision with a size limit: the size the server reports for it beforehand, and
// the printed bytes held only while they stay within the limit.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/app_state.h"
#include "core/process.h"
#include "core/result.h"

namespace keep {

// The `fileSize` of the first record of "sizes" for `spec`, when it is a plain decimal number;
// nothing when the run fails or gives no usable size.
std::optional<std::uint64_t> reported_size(const P4Connection& connection, const std::string& spec);

// What a print run wrote on standard output, kept while it stays within `limit`; past the limit
// nothing is held.
class CappedOutput {
 public:
  CappedOutput(std::uint64_t limit, std::optional<std::uint64_t> expected_size);

  void add(std::string_view chunk);
  std::uint64_t limit() const { return limit_; }
  bool over_limit() const { return total_ > limit_; }
  std::uint64_t total() const { return total_; }
  std::string take() { return std::move(kept_); }

 private:
  std::uint64_t limit_;
  std::string kept_;
  std::uint64_t total_ = 0;
};

// Runs "print -q <spec>" into `output`; the run ends as soon as the output passes its limit, which
// `output` then tells. `started` tells a start failure from a later one.
Result<ProcessOutcome> print_capped(const P4Connection& connection, const std::string& spec,
                                    CappedOutput& output, bool& started);

}  // namespace keep
