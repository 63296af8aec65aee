/*
 * Asks p4 for a revision's size and prints its content into a bounded buffer. The size is only a
 * hint for the first reservation; the limit is enforced on the bytes that arrive, both in the
 * buffer and in the process run.
 */
#include "core/printed_revision.h"

#include <algorithm>

#include "core/p4_command.h"
#include "core/p4_runner.h"
#include "core/text.h"

namespace keep {

std::optional<std::uint64_t> reported_size(const P4Connection& connection,
                                           const std::string& spec) {
  auto records = run_p4_json(connection, {"sizes", spec});
  if (!records || records.value().empty()) return std::nullopt;
  const std::string* text = records.value().front().text("fileSize");
  if (!text) return std::nullopt;
  return plain_file_size(*text);
}

CappedOutput::CappedOutput(std::uint64_t limit, std::optional<std::uint64_t> expected_size)
    : limit_(limit) {
  if (expected_size) kept_.reserve(std::min(*expected_size, limit));
}

void CappedOutput::add(std::string_view chunk) {
  total_ += chunk.size();
  if (total_ > limit_) {
    // Swapping gives the memory back, which clear() need not do. The total keeps counting, so
    // later chunks also end here.
    std::string().swap(kept_);
    return;
  }
  // Growth stops at the limit, so a refused print never costs more than the limit.
  if (kept_.size() + chunk.size() > kept_.capacity())
    kept_.reserve(std::min<std::uint64_t>(
        std::max(2 * kept_.capacity(), kept_.size() + chunk.size()), limit_));
  kept_.append(chunk);
}

// The chunk that crosses the limit reaches `output` before the run is ended, so over_limit() is
// already true when the failure returns. Standard error has the same cap and can fail the run with
// over_limit() false.
Result<ProcessOutcome> print_capped(const P4Connection& connection, const std::string& spec,
                                    CappedOutput& output, bool& started) {
  ProcessSpec print = build_p4_command(connection, false);
  print.args.insert(print.args.end(), {"print", "-q", spec});
  print.max_output = static_cast<std::size_t>(output.limit());
  started = false;
  return run_process_streaming(
      print, [&](std::string_view chunk) { output.add(chunk); }, [&] { started = true; });
}

}  // namespace keep
