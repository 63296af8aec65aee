#pragma once
// Reading files that a workspace, a depot or another program names: opened without blocking, only
// regular files, read up to a cap. Errors are the system's texts unless said otherwise.

#include <cstdint>
#include <string>

#include "core/app_state.h"
#include "core/result.h"

namespace keep {

class ReadOnlyFile {
 public:
  // Never waits on a FIFO or device and never follows a link at the last component; anything but
  // a regular file fails with "Not a regular file".
  static Result<ReadOnlyFile> open_regular(const std::string& path);

  ReadOnlyFile(ReadOnlyFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  ReadOnlyFile& operator=(ReadOnlyFile&&) = delete;
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ~ReadOnlyFile();

  int fd() const { return fd_; }
  Result<std::uint64_t> size() const;
  // Up to `count` bytes from `offset`; fewer when the file ends first.
  Result<std::string> read_at(std::uint64_t offset, std::uint64_t count) const;
  // Whatever read(2) gives next: 0 at the end of the file.
  Result<std::size_t> read_some(char* into, std::size_t count) const;
  // The whole file when it holds at most `cap` bytes, else the error `too_large`; never more
  // than `cap` + 1 bytes are read, whatever size the file claims.
  Result<std::string> read_all(std::uint64_t cap, const std::string& too_large) const;

 private:
  explicit ReadOnlyFile(int fd) : fd_(fd) {}
  int fd_;
};

// A file the workspace or the depot names: its resolved path must lie inside the workspace root
// (the check's texts, "Path is outside the workspace" among them), and it is opened as that
// resolved path with `open_regular`.
Result<ReadOnlyFile> open_workspace_file(const P4Connection& connection, const std::string& path);

}  // namespace keep
