/*
 * Checks check_server_trust by itself: it runs p4 trust -y for a port and gives a warning text, or
 * nullopt when the caller may go on. A warning needs both a failing exit and a phrase about a
 * change or mismatch on standard error. Other failures give nullopt too, so nullopt does not mean
 * that the trust run succeeded.
 */
#include "session/server_trust.h"
#include "session_fixture.h"

namespace keep::testing_support {
namespace {

const std::string kWarning =
    "SECURITY: the server's SSL fingerprint has CHANGED \u2014 possible man-in-the-middle. "
    "Verify the server before connecting.\n";

using TrustCheck = SessionTest;

TEST_F(TrustCheck, RunsTrustWithThePortAloneAndGoesOnWhenItSucceeds) {
  // Standard output is never looked at, even when it holds a phrase.
  reply("trust", prints("fingerprint has changed", "mismatch"));
  // Standard error holds a phrase as well, but with exit code 0 it leads to no warning.
  EXPECT_EQ(check_server_trust("ssl:depot:1666"), std::nullopt);
  ASSERT_EQ(runs().size(), 1u);
  EXPECT_EQ(runs()[0].args, (std::vector<std::string>{"-p", "ssl:depot:1666", "trust", "-y"}));
  EXPECT_EQ(runs()[0].stdin_data, "");
  EXPECT_TRUE(events().empty());
}

// The empty value stays an argument of its own, so p4 does not take "trust" for the port.
TEST_F(TrustCheck, AnEmptyPortStillGoesAfterDashP) {
  EXPECT_EQ(check_server_trust(""), std::nullopt);
  ASSERT_EQ(runs().size(), 1u);
  EXPECT_EQ(runs()[0].args, (std::vector<std::string>{"-p", "", "trust", "-y"}));
}

struct TrustCase {
  const char* name;
  std::string err;
  std::optional<std::string> warning;
};

class TrustPhrases : public SessionTest, public testing::WithParamInterface<TrustCase> {};

TEST_P(TrustPhrases, WarnOnlyWhenAFailingRunSaysTheFingerprintChanged) {
  reply("trust", prints("", GetParam().err, 1));
  EXPECT_EQ(check_server_trust("ssl:depot:1666"), GetParam().warning);
  EXPECT_TRUE(events().empty());
}

// Case is ignored, and a phrase inside a longer word counts: MisMatched contains mismatch. The
// warning keeps the case and inner line breaks of p4's text and trims only its ends. "has" and
// "changed" on separate lines do not match.
INSTANTIATE_TEST_SUITE_P(
    Messages, TrustPhrases,
    testing::Values(
        TrustCase{"upper_case_banner",
                  "******* WARNING P4PORT IDENTIFICATION HAS CHANGED! *******\nIt is possible\n",
                  kWarning +
                      "******* WARNING P4PORT IDENTIFICATION HAS CHANGED! *******\nIt is possible"},
        TrustCase{"mixed_case", "  Key Has Changed  \n", kWarning + "Key Has Changed"},
        TrustCase{"mismatch_any_case", "Can't trust MisMatched key",
                  kWarning + "Can't trust MisMatched key"},
        TrustCase{"unrelated_failure", "Connect to server failed; check $P4PORT.", std::nullopt},
        TrustCase{"silent_failure", "", std::nullopt},
        TrustCase{"phrase_split_by_line", "has\nchanged", std::nullopt}),
    [](const testing::TestParamInfo<TrustCase>& info) { return std::string(info.param.name); });

// A p4 that cannot start says nothing about the fingerprint, so the result is the same as for an
// unrelated failure.
TEST_F(TrustCheck, AMissingP4GivesNoWarning) {
  hide_p4();
  EXPECT_EQ(check_server_trust("ssl:depot:1666"), std::nullopt);
}

}  // namespace
}  // namespace keep::testing_support
