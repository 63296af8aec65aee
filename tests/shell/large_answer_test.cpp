/*
 * Checks when a large text is handed to the page as a sealed memory file: when the digest the page
 * names is empty or different, but not when it matches or when there is no call to hand it to. The
 * text's own digest comes back with or without a file.
 */
#include "shell/large_answer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "shell/answer_digest.h"

namespace keep {
namespace {

// Takes the size from the end of the file and reads from offset 0 with pread, so the file position
// does not matter.
std::string file_content(int fd) {
  std::string content(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)), '\0');
  EXPECT_EQ(pread(fd, content.data(), content.size(), 0), static_cast<ssize_t>(content.size()));
  return content;
}

TEST(LargeAnswer, HandsTheExactBytesOverUnlessThePageHoldsThem) {
  std::string text(5 * 1024 * 1024 + 17, '\0');
  // The pattern repeats after 251 bytes, which divides no power-of-two block size, so a swapped or
  // shifted block shows.
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 31 % 251);
  const std::string digest = answer_digest(text);

  const LargeAnswer new_to_the_page = large_answer(text, "", true);
  EXPECT_EQ(new_to_the_page.digest, digest);
  EXPECT_FALSE(new_to_the_page.page_holds_it);
  ASSERT_GE(new_to_the_page.file, 0);
  // Compared inside EXPECT_TRUE so that a failure does not print megabytes of text.
  EXPECT_TRUE(file_content(new_to_the_page.file) == text);
  EXPECT_EQ(fcntl(new_to_the_page.file, F_GET_SEALS) & F_SEAL_WRITE, F_SEAL_WRITE);
  // The descriptor belongs to the caller, who has to close it.
  close(new_to_the_page.file);

  const LargeAnswer changed = large_answer(text, "0123456789abcdef0123456789abcdef", true);
  EXPECT_FALSE(changed.page_holds_it);
  ASSERT_GE(changed.file, 0);
  close(changed.file);

  const LargeAnswer held = large_answer(text, digest, true);
  EXPECT_EQ(held.digest, digest);
  EXPECT_TRUE(held.page_holds_it);
  EXPECT_EQ(held.file, -1);

  const LargeAnswer fetched = large_answer(text, "", false);  // no call to hand it to
  EXPECT_EQ(fetched.digest, digest);
  EXPECT_EQ(fetched.file, -1);
}

}  // namespace
}  // namespace keep
