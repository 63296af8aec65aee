// uasset_thumbnail: the thumbnail image embedded in an asset package, of the workspace file or of a
// revision printed from the server.

#include <fcntl.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/p4_command.h"
#include "core/p4_output.h"
#include "core/paths.h"
#include "core/printed_revision.h"
#include "core/process.h"
#include "core/text.h"
#include "tools/commands.h"
#include "tools/embedded_images.h"
#include "tools/file_reading.h"

namespace keep {

namespace {

constexpr std::uint64_t size_limit = 400ull * 1024 * 1024;
// Small enough to stay in the CPU cache between the read and the scan.
constexpr std::size_t read_size = 128 * 1024;
const char too_large[] = "Asset too large for a thumbnail";
const char no_thumbnail[] = "No embedded thumbnail";

CommandResult thumbnail_of_revision(const P4Connection& connection, const std::string& spec) {
  // Only a known size above the limit refuses; a failed "sizes" leaves the size unknown.
  const std::optional<std::uint64_t> size = reported_size(connection, spec);
  if (size && *size > size_limit) return CommandResult::error(too_large);
  // An unknown size is no licence to hold more than the limit.
  CappedOutput output(size_limit, size);
  bool started = false;
  auto printed = print_capped(connection, spec, output, started);
  if (!printed && !started) return CommandResult::error("Failed to start p4: " + printed.error());
  if (output.over_limit()) return CommandResult::error(too_large);
  if (!printed) return CommandResult::error(printed.error());
  const ProcessOutcome& outcome = printed.value();
  const bool failed = outcome.exit_code != 0 || outcome.term_signal != 0;
  if (failed && output.total() == 0) {
    const std::string err = trim(decode_output(outcome.err));
    return CommandResult::error(
        p4_exit_failure(outcome.exit_code, outcome.term_signal, err).value_or(err));
  }
  std::optional<std::string> image = largest_embedded_image(output.take());
  if (!image) return CommandResult::error(no_thumbnail);
  return CommandResult::bytes(std::move(*image));
}

// Reads the file piece by piece through the finder, then only the winning image. (Reading, not
// mapping: a file cut short while mapped would end the program with SIGBUS.)
CommandResult thumbnail_of_file(const P4Connection& connection, const std::string& path) {
  const auto read_failure = [](const std::string& error) {
    return CommandResult::error("Could not read file: " + error);
  };
  auto file = open_workspace_file(connection, path);
  if (!file) return read_failure(file.error());
  auto size = file.value().size();
  if (!size) return read_failure(size.error());
  if (size.value() > size_limit) return CommandResult::error(too_large);
  posix_fadvise(file.value().fd(), 0, 0, POSIX_FADV_SEQUENTIAL);  // a larger read-ahead

  EmbeddedImageFinder finder;
  std::vector<char> buffer(EmbeddedImageFinder::max_undecided + read_size);
  std::size_t undecided = 0;
  std::uint64_t base = 0;
  std::optional<ByteRange> image;
  while (true) {
    auto count = file.value().read_some(buffer.data() + undecided, read_size);
    if (!count) return read_failure(count.error());
    const std::string_view window(buffer.data(), undecided + count.value());
    if (count.value() == 0) {
      image = finder.finish(window, base);
      if (!image) return CommandResult::error(no_thumbnail);
      break;
    }
    // A file that grew past the limit after its size was read, or one without an end.
    if (base + window.size() > size_limit) return CommandResult::error(too_large);
    const std::size_t decided = finder.feed(window, base);
    undecided = window.size() - decided;
    std::copy(window.end() - undecided, window.end(), buffer.begin());
    base += decided;
  }
  auto bytes = file.value().read_at(image->begin, image->size());
  if (!bytes) return read_failure(bytes.error());
  return CommandResult::bytes(std::move(bytes).value());
}

}  // namespace

CommandResult uasset_thumbnail(const AppState& state, const std::string& spec, bool historical) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  if (historical) return thumbnail_of_revision(connection.value(), spec);

  auto path = depot_file_to_local(connection.value(), spec);
  if (!path) return CommandResult::error(path.error());
  return thumbnail_of_file(connection.value(), path.value());
}

}  // namespace keep
