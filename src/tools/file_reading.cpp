/*
 * Opens regular files read-only and reads them by position, piecewise or whole up to a cap. The
 * object owns the descriptor from opening to destruction, and errors come back as results rather
 * than exceptions. read_some moves the file position and read_all builds on it, so read_all yields
 * the whole file only when nothing was read that way before.
 */
#include "tools/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/paths.h"
#include "core/process.h"

namespace keep {

Result<ReadOnlyFile> ReadOnlyFile::open_regular(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return fail(system_error_text(errno));
  // Owned from here on, so the early returns below close the descriptor.
  ReadOnlyFile file(fd);
  struct stat info {};
  // Checks the opened descriptor, not the path, so the file checked is the one later read even if
  // the path is replaced.
  if (fstat(fd, &info) != 0) return fail(system_error_text(errno));
  if (!S_ISREG(info.st_mode)) return fail("Not a regular file");
  return file;
}

ReadOnlyFile::~ReadOnlyFile() {
  // A moved-from object holds -1 and closes nothing.
  if (fd_ >= 0) close(fd_);
}

Result<std::uint64_t> ReadOnlyFile::size() const {
  struct stat info {};
  if (fstat(fd_, &info) != 0) return fail(system_error_text(errno));
  return static_cast<std::uint64_t>(info.st_size);
}

Result<std::string> ReadOnlyFile::read_at(std::uint64_t offset, std::uint64_t count) const {
  std::string bytes(count, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    // pread may return fewer bytes than asked, hence the loop; it leaves the position used by
    // read_some alone.
    const ssize_t read_now =
        pread(fd_, bytes.data() + got, bytes.size() - got, static_cast<off_t>(offset + got));
    if (read_now < 0 && errno == EINTR) continue;
    if (read_now < 0) return fail(system_error_text(errno));
    if (read_now == 0) break;
    got += static_cast<std::size_t>(read_now);
  }
  bytes.resize(got);
  return bytes;
}

Result<std::size_t> ReadOnlyFile::read_some(char* into, std::size_t count) const {
  while (true) {
    const ssize_t read_now = read(fd_, into, count);
    if (read_now >= 0) return static_cast<std::size_t>(read_now);
    if (errno != EINTR) return fail(system_error_text(errno));
  }
}

Result<std::string> ReadOnlyFile::read_all(std::uint64_t cap, const std::string& too_large) const {
  auto claimed = size();
  if (!claimed) return claimed.failure();
  if (claimed.value() > cap) return fail(too_large);
  // The size is only a hint: the file may grow while it is read.
  std::string bytes;
  // The extra byte lets the end be seen without growing: a 100-byte file fills 100 of 101, and the
  // next read returns 0.
  bytes.resize(static_cast<std::size_t>(std::min(claimed.value(), cap)) + 1);
  std::size_t got = 0;
  while (true) {
    if (got == bytes.size()) {
      if (got > cap) return fail(too_large);
      // Capped at cap + 1, since one byte too many is enough to prove the file too large.
      bytes.resize(static_cast<std::size_t>(
          std::min<std::uint64_t>(std::max<std::uint64_t>(got * 2, 64 * 1024), cap + 1)));
    }
    auto count = read_some(bytes.data() + got, bytes.size() - got);
    if (!count) return count.failure();
    if (count.value() == 0) break;
    got += count.value();
  }
  bytes.resize(got);
  return bytes;
}

Result<ReadOnlyFile> open_workspace_file(const P4Connection& connection, const std::string& path) {
  auto resolved = ensure_in_workspace(connection, path);
  if (!resolved) return resolved.failure();
  return ReadOnlyFile::open_regular(resolved.value().string());
}

}  // namespace keep
