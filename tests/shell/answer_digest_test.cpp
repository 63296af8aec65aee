#include "shell/answer_digest.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace keep {
namespace {

constexpr std::size_t leaf = 256 * 1024;

std::string varied_text(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i * 7 % 26);
  return text;
}

// The page keeps a value while its digest comes back the same: equal texts must give equal digests
// however they are cut into pieces, and any change, at a piece's edge too, another digest.
TEST(AnswerDigest, FollowsEveryByteOfTheText) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, leaf - 1, leaf, leaf + 1,
                                 std::size_t{5} * leaf / 2, 40 * leaf + 3}) {
    const std::string text = varied_text(size);
    const std::string digest = answer_digest(text);
    EXPECT_EQ(digest.size(), 32u) << size;
    EXPECT_EQ(answer_digest(std::string(text)), digest) << size;

    std::set<std::string> digests{digest};
    std::set<std::size_t> changed_at;
    for (const std::size_t at : {std::size_t{0}, leaf - 1, leaf, size / 2, size - 1}) {
      if (at >= size || !changed_at.insert(at).second) continue;
      std::string changed = text;
      changed[at] ^= 1;
      EXPECT_TRUE(digests.insert(answer_digest(changed)).second) << size << " changed at " << at;
    }
    EXPECT_TRUE(digests.insert(answer_digest(text + 'a')).second) << size << " longer";
    EXPECT_TRUE(digests.insert(answer_digest(text + '\0')).second) << size << " longer by a zero";
    if (size > 0) {
      EXPECT_TRUE(digests.insert(answer_digest(text.substr(0, size - 1))).second)
          << size << " shorter";
    }
  }
}

}  // namespace
}  // namespace keep
