/*
 * Checks parse_semantic_version from both sides: which strings it refuses or accepts, and how the
 * parsed values compare.
 */
#include "updater/semantic_version.h"

#include <gtest/gtest.h>

namespace keep::updater {
namespace {

TEST(SemanticVersion, RefusesWhatIsNotASemanticVersion) {
  // The last entry is well formed but its major number, about 1e20, does not fit in 64 bits, so
  // overflow has to be refused too.
  for (const char* text :
       {"", "1", "1.2", "1.2.3.4", "v1.2.3", "01.2.3", "1.02.3", "1.2.3-", "1.2.3-01", "1.2.3-a..b",
        "1.2.3+", "1.2.3-a_b", " 1.2.3", "1.2.x", "99999999999999999999.0.0"}) {
    EXPECT_FALSE(parse_semantic_version(text)) << text;
  }
  for (const char* text : {"0.2.3", "1.0.0-alpha.1", "1.0.0+build.7", "1.0.0-rc.1+exp.sha.5114f85",
                           "1.0.0-0A.is.legal"}) {
    EXPECT_TRUE(parse_semantic_version(text)) << text;
  }
}

TEST(SemanticVersion, OrdersByPrecedence) {
  // Each is lower than the next.
  const char* chain[] = {"0.2.3",         "0.2.4-1",        "0.2.4-alpha",      "0.2.4-alpha.1",
                         "0.2.4-alpha.2", "0.2.4-alpha.10", "0.2.4-alpha.beta", "0.2.4-beta",
                         "0.2.4",         "0.2.10",         "0.10.0",           "2.0.0"};
  // Neighbours are compared pairwise; alpha.2 before alpha.10 fails if numeric parts are compared
  // as text.
  for (std::size_t i = 0; i + 1 < std::size(chain); ++i) {
    EXPECT_LT(*parse_semantic_version(chain[i]), *parse_semantic_version(chain[i + 1]))
        << chain[i] << " < " << chain[i + 1];
  }
  // Build metadata takes no part in equality.
  EXPECT_EQ(*parse_semantic_version("1.0.0+a"), *parse_semantic_version("1.0.0+b"));
}

}  // namespace
}  // namespace keep::updater
