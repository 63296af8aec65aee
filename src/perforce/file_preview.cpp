#include "perforce/file_preview.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "core/p4_command.h"
#include "core/p4_output.h"
#include "core/p4_runner.h"
#include "core/paths.h"
#include "core/printed_revision.h"
#include "core/process.h"
#include "core/text.h"

namespace keep {

namespace {

constexpr std::size_t kept_at_most = preview_limit + 1;  // a file read one byte past the limit

class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

Status write_whole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(system_error_text(errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return ok_status();
}

// Pipes, sockets and devices are refused: opening or using one can block a worker forever.
// Opened without blocking; the flag changes nothing for regular files.
constexpr int open_without_blocking = O_CLOEXEC | O_NONBLOCK;
const std::string not_regular_text = "Not a regular file";

bool is_special_file(const struct stat& info) {
  return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// Replaces the file's contents; a missing file is created.
Status write_file(const std::string& path, const std::string& content) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && is_special_file(info))
    return fail("Could not write file: " + not_regular_text);
  const OpenFile file(
      open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | open_without_blocking, 0666));
  if (file.get() < 0) return fail("Could not write file: " + system_error_text(errno));
  Status written = write_whole(file.get(), content);
  if (!written) return fail("Could not write file: " + written.error());
  return ok_status();
}

// Adds the owner's write permission only; group and others keep what they had.
void clear_read_only(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) chmod(path.c_str(), (info.st_mode & 07777) | S_IWUSR);
}

// The file's bytes when it lies inside the workspace; the canonical path checked is the one read.
CommandResult preview_in_workspace(const P4Connection& connection, const std::string& path) {
  auto inside = ensure_in_workspace(connection, path);
  if (!inside) return CommandResult::error(inside.error());
  auto bytes = read_preview_file(inside.value().string());
  if (!bytes) return CommandResult::error(bytes.error());
  return CommandResult::bytes(std::move(bytes.value()));
}

// Why the edit did not leave the file opened, or nothing when it did. A refused edit can end
// well, its reason only an info line ("- can't edit exclusive file already opened"), so the file's
// own state decides: a save into a file that is not opened could be overwritten by the next sync.
std::optional<std::string> edit_refusal(const P4Connection& connection, const std::string& depot,
                                        const Result<std::string>& edit) {
  if (!edit) return edit.error();
  auto opened = run_p4_json(connection, {"opened", depot});
  if (opened && !opened.value().empty()) return std::nullopt;
  return edit.value();
}

}  // namespace

std::string too_large_message(std::uint64_t size) {
  return "File is too large to preview (" + std::to_string(size >> 20) + " MB, limit " +
         std::to_string(preview_limit >> 20) + " MB)";
}

Result<std::string> read_preview_file(const std::string& path) {
  const OpenFile file(open(path.c_str(), O_RDONLY | open_without_blocking));
  if (file.get() < 0) return fail("Could not read file: " + system_error_text(errno));
  struct stat info {};
  const bool sized = fstat(file.get(), &info) == 0;
  if (sized && is_special_file(info)) return fail("Could not read file: " + not_regular_text);
  if (sized && static_cast<std::uint64_t>(info.st_size) > preview_limit)
    return fail(too_large_message(static_cast<std::uint64_t>(info.st_size)));

  std::string bytes(sized ? static_cast<std::size_t>(info.st_size) + 1 : 64 * 1024, '\0');
  std::size_t filled = 0;
  while (true) {
    if (filled == bytes.size()) bytes.resize(std::min(bytes.size() * 2, kept_at_most));
    const ssize_t count = read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (count < 0) {
      if (errno == EINTR) continue;
      return fail("Could not read file: " + system_error_text(errno));
    }
    if (count == 0) break;
    filled += static_cast<std::size_t>(count);
    // The file grew past the limit after its size was read.
    if (filled == kept_at_most) return fail(too_large_message(filled));
  }
  bytes.resize(filled);
  return bytes;
}

CommandResult read_file(const AppState& state, const std::string& path) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  return preview_in_workspace(connection.value(), path);
}

CommandResult read_depot(const AppState& state, const std::string& depot) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  auto local = depot_file_to_local(connection.value(), depot);
  if (!local) return CommandResult::error(local.error());
  // A view may map a depot file anywhere; only workspace files are previewed.
  return preview_in_workspace(connection.value(), local.value());
}

CommandResult print_depot(const AppState& state, const std::string& spec) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  const std::optional<std::uint64_t> size = reported_size(connection.value(), spec);
  if (size && *size > preview_limit) return CommandResult::error(too_large_message(*size));

  const std::vector<std::string> args = {"print", "-q", spec};
  CappedOutput output(preview_limit, size);
  bool started = false;
  auto run = print_capped(connection.value(), spec, output, started);
  if (!run && !started) return CommandResult::error("Failed to start p4: " + run.error());
  // Past the limit nothing is answered but that, whatever else went wrong with the run.
  if (output.over_limit()) return CommandResult::error("File is too large to preview");
  if (!run) {
    log_p4_command(args, 0, false, run.error());
    return CommandResult::error(run.error());
  }

  const ProcessOutcome& outcome = run.value();
  const std::string err = trim(decode_output(outcome.err));
  const bool failed_exit = outcome.term_signal != 0 || outcome.exit_code != 0;
  // A failed run that printed something still fails when p4 said why on standard error.
  if (failed_exit && (output.total() == 0 || !err.empty() || outcome.term_signal != 0)) {
    const std::string text =
        p4_exit_failure(outcome.exit_code, outcome.term_signal, err).value_or("");
    log_p4_command(args, 0, false, text);
    return CommandResult::error(text.empty() ? "p4 print failed" : text);
  }
  log_p4_command(args, static_cast<long long>(output.total()), true, std::nullopt);
  return CommandResult::bytes(output.take());
}

CommandResult write_depot(const AppState& state, const std::string& depot,
                          const std::string& content, bool restore) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  auto local = depot_file_to_local(connection.value(), depot);
  if (!local) return CommandResult::error(local.error());
  auto inside = restore ? restore_place_in_workspace(connection.value(), local.value())
                        : ensure_in_workspace(connection.value(), local.value());
  if (!inside) return CommandResult::error(inside.error());
  const std::string path = inside.value().string();

  auto edit = run_p4_text(connection.value(), {"edit", depot});
  clear_read_only(path);
  Status written = write_file(path, content);
  if (!written) return CommandResult::error(written.error());
  if (auto refusal = edit_refusal(connection.value(), depot, edit))
    return CommandResult::error("Saved to disk, but p4 could not open the file for edit: " +
                                *refusal);
  return CommandResult::json("null");
}

}  // namespace keep
