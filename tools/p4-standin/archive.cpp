/*
 * Keeps byte strings on disk under their MD5 digest and supplies the file helpers used for that
 * and for other paths. Storing hashes the bytes, derives a path from the digest and writes a
 * read-only file there; loading derives the same path again, so no index is kept. Root folder
 * aside, nothing is held in memory between calls.
 */
#include "archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "md5.h"
#include "wire.h"

namespace standin {

// The first two digest characters name a subfolder, so "ab12..." lies at root/archive/ab/ab12...
// and no single folder holds everything.
std::string Archive::path_of(std::string_view digest) const {
  return root_ + "/archive/" + std::string(digest.substr(0, 2)) + "/" + std::string(digest);
}

std::string Archive::store(std::string_view bytes) const {
  std::string digest = md5_hex(bytes);
  std::string path = path_of(digest);
  if (!file_exists(path)) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    write_file_atomically(path, bytes, false);
  }
  return digest;
}

std::string Archive::load(std::string_view digest) const {
  // A missing file and a stored empty one both come back as an empty string.
  return read_file(path_of(digest)).value_or(std::string());
}

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  return std::move(content).str();
}

bool write_file_atomically(const std::string& path, std::string_view bytes, bool writable) {
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  // An unpredictable name, created exclusively: a link planted beside the file is never followed,
  // and several connections may write the same path at once.
  std::string temporary = path + ".standin-tmp.XXXXXX";
  // mkostemp replaces the X's in place and creates the file with mode 0600, hence the fchmod
  // before the rename makes it visible.
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool written = write_all(fd, bytes) && ::fchmod(fd, writable ? 0644 : 0444) == 0;
  ::close(fd);
  // The temporary name shares the target's folder, so the rename stays within one directory and
  // replaces an existing file in one step.
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

bool file_exists(const std::string& path) {
  struct stat info {};
  // lstat looks at a link itself, so a dangling link counts as a file; a directory does not.
  return ::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

void set_writable(const std::string& path, bool writable) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return;
  // Making writable adds the owner bit alone (0444 becomes 0644), while making read-only clears
  // all three write bits (0664 becomes 0444).
  mode_t mode =
      writable ? (info.st_mode | S_IWUSR) : (info.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
  ::chmod(path.c_str(), mode & 07777);
}

bool is_writable(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IWUSR);
}

}  // namespace standin
