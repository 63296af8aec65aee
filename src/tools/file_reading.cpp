#include "tools/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/process.h"

namespace keep {

Result<ReadOnlyFile> ReadOnlyFile::open(const std::string& path, bool follow_links) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (follow_links ? 0 : O_NOFOLLOW));
  if (fd < 0) return fail(system_error_text(errno));
  return ReadOnlyFile(fd);
}

ReadOnlyFile::~ReadOnlyFile() {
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

}  // namespace keep
