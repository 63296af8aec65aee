#include "shell/sealed_memory_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace keep {
namespace {

// The web process maps the file while the program may still hold it: it must read the bytes as
// given, and nobody may change its size or contents afterwards.
TEST(SealedMemoryFile, HoldsTheBytesAndRefusesAnyChange) {
  std::string bytes(300 * 1024, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
  const int fd = sealed_memory_file(bytes);
  ASSERT_GE(fd, 0);
  std::string read_back(bytes.size() + 1, '\0');
  EXPECT_EQ(pread(fd, read_back.data(), read_back.size(), 0), static_cast<ssize_t>(bytes.size()));
  read_back.resize(bytes.size());
  EXPECT_EQ(read_back, bytes);
  EXPECT_EQ(pwrite(fd, "x", 1, 0), -1);
  EXPECT_EQ(ftruncate(fd, 1), -1);
  EXPECT_EQ(ftruncate(fd, static_cast<off_t>(bytes.size()) * 2), -1);
  EXPECT_EQ(fcntl(fd, F_ADD_SEALS, 0), -1);  // no seal can be lifted or added later
  EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  close(fd);
}

}  // namespace
}  // namespace keep
