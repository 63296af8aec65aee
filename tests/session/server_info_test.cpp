/*
 * Checks p4_info and p4_disconnect on a state that the test fills itself, so no trust or login run
 * comes first and runs() holds only what these calls started. The info tests compare the answer
 * text with the scripted output. The disconnect test shows that p4_info then fails from the empty
 * state, without starting p4.
 */
#include "session/server_info.h"
#include "session_fixture.h"

namespace keep::testing_support {
namespace {

using ServerInfo = SessionTest;

TEST_F(ServerInfo, AnswersTheFirstRecordAndReportsTheRun) {
  state.replace(kConnected);
  // Two records arrive: only the first is answered, with its keys sorted, but the event counts
  // both.
  reply("info", prints("{\"userName\":\"ada\",\"b\":\"1\"}\n{\"second\":\"dropped\"}\n"));
  EXPECT_EQ(answer_json(p4_info(state)), R"({"b":"1","userName":"ada"})");
  ASSERT_EQ(runs().size(), 1u);
  EXPECT_EQ(runs()[0].args, (std::vector<std::string>{"-p", "depot:1666", "-u", "ada", "-c",
                                                      "ada-ws", "-ztag", "-Mj", "info"}));
  ASSERT_EQ(events().size(), 1u);
  EXPECT_EQ(events()[0].payload_text, R"({"cmd":"p4 info","count":2,"err":null,"ok":true})");
}

TEST_F(ServerInfo, NoRecordIsNullAndErrorsPassUnchanged) {
  state.replace(kConnected);
  // Nothing is scripted yet, so info succeeds without a record.
  EXPECT_EQ(answer_json(p4_info(state)), "null");
  reply("info", prints("", " Connect to server failed. \n", 1));
  EXPECT_EQ(answer_error(p4_info(state)), "Connect to server failed.");
}

TEST_F(ServerInfo, DisconnectEmptiesTheConnectionAndRunsNothing) {
  EXPECT_EQ(answer_json(p4_disconnect(state)), "null");  // also while not connected
  state.replace(kConnected);
  EXPECT_EQ(answer_json(p4_disconnect(state)), "null");
  EXPECT_EQ(state.copy(), P4Connection{});
  EXPECT_EQ(answer_error(p4_info(state)), "No active connection");
  EXPECT_TRUE(runs().empty());
  EXPECT_TRUE(events().empty());
}

}  // namespace
}  // namespace keep::testing_support
