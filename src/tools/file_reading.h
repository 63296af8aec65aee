#pragma once
// A file opened for reading, closed with the object; errors are the system's texts.

#include <cstdint>
#include <string>

#include "core/result.h"

namespace keep {

class ReadOnlyFile {
 public:
  // `follow_links` false refuses a link at the last component of the path.
  static Result<ReadOnlyFile> open(const std::string& path, bool follow_links = true);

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

 private:
  explicit ReadOnlyFile(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace keep
