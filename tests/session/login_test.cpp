/*
 * Drives p4_login and p4_restore against a scripted p4 and checks the answer, the arguments and
 * standard input of the runs, the events, and the connection left in the state. A test scripts the
 * reply of a verb, makes the call, then reads runs() and events(), which cover the test from its
 * start. A verb without a scripted reply exits 0 and prints nothing, so trust and login succeed
 * unless a test says otherwise. Several failure tests put kPrevious in the state first, which lets
 * them tell a kept connection from an emptied or overwritten one.
 */
#include "session/login.h"
#include "session_fixture.h"

namespace keep::testing_support {
namespace {

const std::string kInfoRecord =
    R"({"userName":"ada","clientName":"ada-ws","clientRoot":"/home/ada/ws","serverVersion":"P4D/x"})";
// The fields of kInfoRecord with their keys sorted. Answers are compared as text, so the order
// matters: clientName comes first although the record starts with userName.
const std::string kInfoAnswer =
    R"({"clientName":"ada-ws","clientRoot":"/home/ada/ws","serverVersion":"P4D/x","userName":"ada"})";
// Holds a space and a quote, so comparing it with the recorded standard input also shows that
// neither is split, quoted or escaped on the way.
const std::string kPassword = "pa ss\"word";
const P4Connection kPrevious{.port = "old:1666", .user = "bob", .client = "bob-ws", .root = "/b"};
const std::vector<std::string> kGlobals = {"-p", "ssl:depot:1666", "-u", "ada", "-c", "ada-ws"};

// Global options must stand before the verb, so they go in at the front: {"login"} becomes -p
// ssl:depot:1666 -u ada -c ada-ws login.
std::vector<std::string> with_globals(std::vector<std::string> args) {
  args.insert(args.begin(), kGlobals.begin(), kGlobals.end());
  return args;
}

// Both helpers pass the values that kGlobals lists, so their runs can be compared with
// with_globals(). A change to one needs the same change in the other.
class Login : public SessionTest {
 protected:
  CommandResult login() { return p4_login(state, "ssl:depot:1666", "ada", kPassword, "ada-ws"); }
  CommandResult restore() { return p4_restore(state, "ssl:depot:1666", "ada", "ada-ws"); }
};

TEST_F(Login, PipesThePasswordThenStoresTheConnectionWithTheRootFromInfo) {
  reply("info", prints(kInfoRecord + "\n"));
  EXPECT_EQ(answer_json(login()), kInfoAnswer);

  const std::vector<P4Run> all = runs();
  // Asserted, not just expected, because the indexing below would read past the end of a shorter
  // list.
  ASSERT_EQ(all.size(), 3u);
  // The trust run carries the port alone; user and client appear from the login run on.
  EXPECT_EQ(all[0].args, (std::vector<std::string>{"-p", "ssl:depot:1666", "trust", "-y"}));
  EXPECT_EQ(all[1].args, with_globals({"login"}));
  EXPECT_EQ(all[1].stdin_data, kPassword + "\n");
  EXPECT_EQ(all[2].args, with_globals({"-ztag", "-Mj", "info"}));
  EXPECT_EQ(all[2].stdin_data, "");
  // The root is the clientRoot of the info record; the other three fields are the arguments of the
  // call.
  EXPECT_EQ(state.copy(), (P4Connection{"ssl:depot:1666", "ada", "ada-ws", "/home/ada/ws"}));

  // One event, for "info" only; the password is in no argument list and no event.
  ASSERT_EQ(events().size(), 1u);
  EXPECT_EQ(events()[0].name, "p4-log");
  EXPECT_EQ(events()[0].payload_text, R"({"cmd":"p4 info","count":1,"err":null,"ok":true})");
  // Looks for the start of the password alone, so an argument holding a part of it, or an escaped
  // form of its quote, is found too.
  for (const P4Run& run : all) {
    for (const std::string& arg : run.args) EXPECT_EQ(arg.find("pa ss"), std::string::npos);
  }
}

// An empty value takes its option with it: neither -u nor -c is passed, while the answer still
// shows the names that info reports.
TEST_F(Login, EmptyWorkspaceAndUserAreLeftOutOfLoginAndInfo) {
  reply("info", prints(kInfoRecord + "\n"));
  EXPECT_EQ(answer_json(p4_login(state, "depot:1666", "", "pw", "")), kInfoAnswer);
  ASSERT_EQ(runs().size(), 3u);
  EXPECT_EQ(runs()[1].args, (std::vector<std::string>{"-p", "depot:1666", "login"}));
  EXPECT_EQ(runs()[2].args, (std::vector<std::string>{"-p", "depot:1666", "-ztag", "-Mj", "info"}));
}

struct LoginFailure {
  // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  Reply reply;
  std::string error;
};

class LoginFailures : public Login, public testing::WithParamInterface<LoginFailure> {};

TEST_P(LoginFailures, AnswerTheFirstNonBlankTextAndKeepThePreviousConnection) {
  state.replace(kPrevious);
  reply("login", GetParam().reply);
  EXPECT_EQ(answer_error(login()), GetParam().error);
  EXPECT_EQ(runs().size(), 2u);  // trust and login: no info
  EXPECT_EQ(state.copy(), kPrevious);
  // A login run with a password is not reported, even when it fails.
  EXPECT_TRUE(events().empty());
}

// The rows follow the order of choice: trimmed standard error, then trimmed standard output, then
// a fixed text. In the signal row standard output holds a prompt, yet the answer names the signal.
INSTANTIATE_TEST_SUITE_P(
    Outputs, LoginFailures,
    testing::Values(
        LoginFailure{"error_output", prints("Enter password:\n", " Password invalid.\n", 1),
                     "Password invalid."},
        LoginFailure{"blank_error_output", prints(" Enter password: \n", " \n\t", 1),
                     "Enter password:"},
        LoginFailure{"killed_by_signal", killed_by(9, "Enter password:\n"),
                     "p4 terminated by signal 9"},
        LoginFailure{"both_blank", prints("\n", "", 1), "Login failed (wrong user or password)"}),
    [](const testing::TestParamInfo<LoginFailure>& info) { return std::string(info.param.name); });

TEST_F(Login, AChangedFingerprintStopsBeforeThePasswordIsSent) {
  reply("trust", prints("", "WARNING P4PORT IDENTIFICATION HAS CHANGED!", 1));
  const std::string error = answer_error(login());
  // rfind from position 0 can match only at the start, so a result of 0 means that the error
  // begins with this text.
  EXPECT_EQ(error.rfind("SECURITY: the server's SSL fingerprint has CHANGED", 0), 0u);
  EXPECT_EQ(runs().size(), 1u);
  // Restore makes the same check and gives the identical text. runs() still holds the run of the
  // login, so one more makes two.
  EXPECT_EQ(answer_error(restore()), error);
  EXPECT_EQ(runs().size(), 2u);
  EXPECT_FALSE(state.copy().connected());
}

// Unlike an empty user or client, which is left out, an empty address ends both calls before even
// the trust run.
TEST_F(Login, AnEmptyServerAddressIsRefusedBeforeAnythingRuns) {
  EXPECT_EQ(answer_error(p4_login(state, "", "ada", "pw", "ada-ws")), "Server address is empty");
  EXPECT_EQ(answer_error(p4_restore(state, "", "ada", "ada-ws")), "Server address is empty");
  EXPECT_TRUE(runs().empty());
}

TEST_F(Login, AFailingInfoStoresNothing) {
  state.replace(kPrevious);
  // This run exits 0: the failure is in the JSON record alone, and its data comes back without the
  // trailing newline.
  reply("info", prints(R"({"code":"error","severity":3,"generic":38,"data":"Connect failed.\n"})"));
  EXPECT_EQ(answer_error(login()), "Connect failed.");
  EXPECT_EQ(state.copy(), kPrevious);
}

struct InfoCase {
  const char* name;
  std::string info_output;
  std::string answer;
};

class InfoAnswers : public Login, public testing::WithParamInterface<InfoCase> {};

// All three cases are successful logins that store an empty root. A clientRoot of 7 is not turned
// into text for the state, though the answer still shows it unchanged.
TEST_P(InfoAnswers, RootIsClientRootOnlyWhenItIsText) {
  reply("info", prints(GetParam().info_output));
  EXPECT_EQ(answer_json(login()), GetParam().answer);
  EXPECT_EQ(state.copy(), (P4Connection{"ssl:depot:1666", "ada", "ada-ws", ""}));
}

INSTANTIATE_TEST_SUITE_P(
    Records, InfoAnswers,
    testing::Values(InfoCase{"no_record", "", "null"},
                    InfoCase{"no_client_root", R"({"userName":"ada"})", R"({"userName":"ada"})"},
                    InfoCase{"client_root_not_text", R"({"clientRoot":7})", R"({"clientRoot":7})"}),
    [](const testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });

TEST_F(Login, APasswordThatP4NeverReadsFailsWithTheSystemText) {
  // Larger than a pipe holds, so the write meets the closed pipe whatever the timing.
  reply("login", exits_without_reading_stdin());
  // 1 << 20 is 1,048,576 bytes; a Linux pipe holds 65,536 by default.
  const std::string huge_password(1 << 20, 'x');
  // The scripted p4 exits 0, so this error comes from the failed write and not from the exit code.
  EXPECT_EQ(answer_error(p4_login(state, "depot:1666", "ada", huge_password, "")),
            "Broken pipe (os error 32)");
  EXPECT_FALSE(state.copy().connected());
  EXPECT_TRUE(events().empty());
}

TEST_F(Login, AMissingP4FailsTheLoginWithTheStartText) {
  hide_p4();
  EXPECT_EQ(answer_error(login()), "Failed to start p4: program not found");
  EXPECT_TRUE(events().empty());
}

TEST_F(Login, RestoreProvesTheTicketThenReadsInfo) {
  state.replace(kPrevious);
  reply("info", prints(kInfoRecord + "\n"));
  EXPECT_EQ(answer_json(restore()), kInfoAnswer);
  ASSERT_EQ(runs().size(), 3u);
  // login -s asks about the ticket and needs no password, hence the empty standard input below.
  // Unlike the password login it asks for tagged JSON and is reported as an event.
  EXPECT_EQ(runs()[1].args, with_globals({"-ztag", "-Mj", "login", "-s"}));
  EXPECT_EQ(runs()[1].stdin_data, "");
  EXPECT_EQ(runs()[2].args, with_globals({"-ztag", "-Mj", "info"}));
  EXPECT_EQ(state.copy(), (P4Connection{"ssl:depot:1666", "ada", "ada-ws", "/home/ada/ws"}));
  ASSERT_EQ(events().size(), 2u);
  // No reply is scripted for login, so it prints no record and counts 0; the one info record
  // counts 1.
  EXPECT_EQ(events()[0].payload_text, R"({"cmd":"p4 login -s","count":0,"err":null,"ok":true})");
  EXPECT_EQ(events()[1].payload_text, R"({"cmd":"p4 info","count":1,"err":null,"ok":true})");
}

TEST_F(Login, RestoreWithAnExpiredTicketRunsNoInfoAndStoresNothing) {
  state.replace(kPrevious);
  // The dispatcher looks at the verb alone, so a reply for "login" also serves "login -s".
  reply("login", prints(R"({"code":"error","severity":3,"generic":4,)"
                        R"("data":"Your session has expired, please login again.\n"})",
                        "", 1));
  EXPECT_EQ(answer_error(restore()), "Your session has expired, please login again.");
  EXPECT_EQ(runs().size(), 2u);
  EXPECT_EQ(state.copy(), kPrevious);
}

}  // namespace
}  // namespace keep::testing_support
