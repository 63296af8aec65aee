/*
 * Runs the workspace listing and the workspace switch against scripted p4 replies, then checks the
 * answer, the argument lists of the runs and the connection left in the state. A reply has to be
 * set before the call that runs its subcommand. The listing takes server and user as arguments and
 * works with nothing connected; the switch starts from the stored connection and writes back to
 * it. The last three tests use the event hook to change that connection after the info run and
 * before the store.
 */
#include <utility>

#include "session/server_info.h"
#include "session/workspaces.h"
#include "session_fixture.h"

namespace keep::testing_support {
namespace {

using Clients = SessionTest;

TEST_F(Clients, ListsTheUsersWorkspacesWithoutAnyConnection) {
  // Of the three printed lines the one that is not JSON is skipped, which leaves the count of 2 in
  // the event. Keys come back sorted by byte value, so "Root" precedes "client".
  reply("clients",
        prints("{\"client\":\"ws1\",\"Root\":\"/a\"}\nnot json\n{\"client\":\"ws2\"}\n"));
  EXPECT_EQ(answer_json(p4_clients("depot:1666", "ada")),
            R"([{"Root":"/a","client":"ws1"},{"client":"ws2"}])");
  // The trust run comes first and sends no event: two runs, one event.
  ASSERT_EQ(runs().size(), 2u);
  EXPECT_EQ(runs()[0].args, (std::vector<std::string>{"-p", "depot:1666", "trust", "-y"}));
  EXPECT_EQ(runs()[1].args, (std::vector<std::string>{"-p", "depot:1666", "-u", "ada", "-ztag",
                                                      "-Mj", "clients", "-u", "ada"}));
  ASSERT_EQ(events().size(), 1u);
  EXPECT_EQ(events()[0].payload_text,
            R"({"cmd":"p4 clients -u ada","count":2,"err":null,"ok":true})");
  EXPECT_FALSE(state.copy().connected());
}

TEST_F(Clients, AnEmptyUserStillFollowsDashUAndNoRecordIsAnEmptyList) {
  EXPECT_EQ(answer_json(p4_clients("depot:1666", "")), "[]");
  // The global -u is left out for an empty user, while the -u of clients itself keeps its empty
  // argument.
  EXPECT_EQ(runs()[1].args,
            (std::vector<std::string>{"-p", "depot:1666", "-ztag", "-Mj", "clients", "-u", ""}));
}

TEST_F(Clients, AChangedFingerprintRunsNoClients) {
  reply("trust", prints("", "key mismatch", 1));
  // Position 0 means the text starts with the marker; finding it further in would not do.
  EXPECT_EQ(answer_error(p4_clients("ssl:depot:1666", "ada")).find("SECURITY: "), 0u);
  EXPECT_EQ(runs().size(), 1u);
}

TEST_F(Clients, AFailingRunAnswersTheRunnersText) {
  reply("clients", prints("", "Connect to server failed.\n", 1));
  EXPECT_EQ(answer_error(p4_clients("depot:1666", "ada")), "Connect to server failed.");
}

using SwitchClient = SessionTest;

TEST_F(SwitchClient, NeedsAConnectionAndRunsNothingWithout) {
  EXPECT_EQ(answer_error(p4_switch_client(state, "other")), "No active connection");
  EXPECT_TRUE(runs().empty());
}

TEST_F(SwitchClient, StoresTheNewNameAndTheRootFromInfo) {
  state.replace(kConnected);
  reply("info", prints(R"({"clientName":"other","clientRoot":"/other"})"));
  EXPECT_EQ(answer_json(p4_switch_client(state, "other")),
            R"({"clientName":"other","clientRoot":"/other"})");
  ASSERT_EQ(runs().size(), 1u);
  EXPECT_EQ(runs()[0].args, (std::vector<std::string>{"-p", "depot:1666", "-u", "ada", "-c",
                                                      "other", "-ztag", "-Mj", "info"}));
  // The stored name is the one asked for and the root comes from clientRoot; port and user stay as
  // they were.
  EXPECT_EQ(state.copy(), (P4Connection{"depot:1666", "ada", "other", "/other"}));
  EXPECT_EQ(events().size(), 1u);
}

TEST_F(SwitchClient, AnEmptyNameRunsInfoWithoutDashCAndAMissingRootIsEmpty) {
  state.replace(kConnected);
  reply("info", prints(R"({"clientName":"*unknown*"})"));
  EXPECT_EQ(answer_json(p4_switch_client(state, "")), R"({"clientName":"*unknown*"})");
  EXPECT_EQ(runs()[0].args,
            (std::vector<std::string>{"-p", "depot:1666", "-u", "ada", "-ztag", "-Mj", "info"}));
  // The name stays empty as asked: the "*unknown*" that info reports is answered but not stored.
  EXPECT_EQ(state.copy(), (P4Connection{"depot:1666", "ada", "", ""}));
}

TEST_F(SwitchClient, AFailingInfoLeavesTheConnectionAsItWas) {
  state.replace(kConnected);
  // The failure is a record in the output, and its data field becomes the error text.
  reply("info", prints(R"({"code":"error","data":"Client 'nope' unknown."})"));
  EXPECT_EQ(answer_error(p4_switch_client(state, "nope")), "Client 'nope' unknown.");
  EXPECT_EQ(state.copy(), kConnected);
}

TEST_F(SwitchClient, RefusesToStoreIntoAConnectionReplacedMeanwhile) {
  state.replace(kConnected);
  const P4Connection replacement{
      .port = "elsewhere:1666", .user = "bob", .client = "b", .root = "/b"};
  // The info run's event comes after p4 has ended and before the store: a login lands right then.
  handle().on_emit([&](const Event&) { state.replace(replacement); });
  EXPECT_EQ(answer_error(p4_switch_client(state, "other")),
            "Connection changed while switching workspace");
  EXPECT_EQ(state.copy(), replacement);
}

TEST_F(SwitchClient, OfTwoSwitchesTheLastToFinishWins) {
  state.replace(kConnected);
  reply("info", prints(R"({"clientRoot":"/w"})"));
  // A second switch starts and ends while the first one's info has run but not been stored.
  bool nested = false;
  handle().on_emit([&](const Event&) {
    // The inner switch emits an event too, which calls this hook again; without the flag the
    // switches would nest without end.
    if (std::exchange(nested, true)) return;
    EXPECT_EQ(answer_json(p4_switch_client(state, "second")), R"({"clientRoot":"/w"})");
  });
  EXPECT_EQ(answer_json(p4_switch_client(state, "first")), R"({"clientRoot":"/w"})");
  // The inner switch stored "second" first, and the outer one then stored "first" over it. A
  // changed workspace alone does not make a switch refuse, unlike the changed server and user in
  // the test above.
  EXPECT_EQ(state.copy(), (P4Connection{"depot:1666", "ada", "first", "/w"}));
}

TEST_F(SwitchClient, RefusesToStoreAfterADisconnectMeanwhile) {
  state.replace(kConnected);
  handle().on_emit([&](const Event&) { p4_disconnect(state); });
  EXPECT_EQ(answer_error(p4_switch_client(state, "other")),
            "Connection changed while switching workspace");
  // A store at this point would bring the closed connection back.
  EXPECT_FALSE(state.copy().connected());
}

}  // namespace
}  // namespace keep::testing_support
