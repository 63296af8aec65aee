// A whole session of the desktop program's commands, through keep-invoke, against the stand-in
// Perforce server.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "standin_server.h"
#include "temp_folder.h"

namespace keep::testing_support {
namespace {

using nlohmann::json;

const std::string kPassword = "Tr0ub4dor&3-session";
// The beginning of the error after a fingerprint change; p4's own text follows on the next line.
const std::string kWarning =
    "SECURITY: the server's SSL fingerprint has CHANGED \u2014 possible man-in-the-middle. "
    "Verify the server before connecting.\n";

// Holds one server and the folders of all desks. A test calls start_server first, since at() and
// the tests read the port through server_, which is null until then.
class StandinSession : public testing::Test {
 protected:
  // A server where ada has the workspaces ada-ws and ada-alt and a password; set up from a
  // desk of its own, so the user's desk starts without trust or tickets.
  void start_server(bool ssl, std::vector<std::pair<std::string, std::string>> knobs = {}) {
    server_ = std::make_unique<StandinServer>(scratch_.path() / "server", ssl, std::move(knobs));
    const Desk admin(scratch_.path() / "admin");
    const std::vector<std::string> as_ada = {"-p", server_->port(), "-u", "ada"};
    // The admin desk has a trust file of its own, so over ssl it must accept the server before its
    // first client command.
    if (ssl) admin.p4({"-p", server_->port(), "trust", "-y"});
    for (const std::string workspace : {"ada-ws", "ada-alt"}) {
      const std::string root = (scratch_.path() / workspace).string();
      std::vector<std::string> args = as_ada;
      args.insert(args.end(), {"client", "-i"});
      // client -i reads the workspace form from standard input. The view line is indented by a
      // tab, as a form needs, and maps the whole depot into the workspace.
      admin.p4(args, "Client: " + workspace + "\nRoot: " + root + "\nView:\n\t//depot/... //" +
                         workspace + "/...\n");
    }
    // The password comes last: once it is set, commands as ada need a ticket, and the admin desk
    // does not log in.
    std::vector<std::string> args = as_ada;
    args.insert(args.end(), {"passwd", "-P", kPassword});
    admin.p4(args);
  }

  json at(const std::string& user, const std::string& password, const std::string& client) const {
    json args = {{"port", server_->port()}, {"user", user}, {"client", client}};
    // An empty password is left out of the arguments, not sent as "", which is the form the
    // restore calls use.
    if (!password.empty()) args["password"] = password;
    return args;
  }

  // Members are destroyed in reverse order, so the folder must be declared before the server that
  // writes into it.
  test_support::TempFolder scratch_;
  std::unique_ptr<StandinServer> server_;  // stopped before its folder goes
};

std::string root_of(const json& answer) { return answer["value"]["clientRoot"].get<std::string>(); }

// The calls share one invoke because later ones rely on the connection that earlier ones left.
// steps[i] answers the call at position i counted from 0, so a call added in the middle moves the
// indexes after it.
TEST_F(StandinSession, LogsInSwitchesWorkspaceUsesTheConsoleDisconnectsAndRestores) {
  start_server(true);
  const Desk desk(scratch_.path() / "ada");
  const json credentials = {{"port", server_->port()}, {"user", "ada"}};
  const std::vector<Step> steps = steps_of(desk.invoke({
      call("p4_clients", credentials),
      call("p4_login", at("ada", "not the password", "ada-ws")),
      call("p4_login", at("ada", kPassword, "ada-ws")),
      call("p4_clients", credentials),
      call("p4_info"),
      call("p4_switch_client", {{"client", "ada-alt"}}),
      call("p4_console", {{"args", {"info"}}}),
      call("p4_disconnect"),
      call("p4_info"),
      call("p4_restore", at("ada", "", "ada-ws")),
      call("p4_info"),
  }));
  ASSERT_EQ(steps.size(), 11u) << desk.last_output();

  // Before login the server refuses the list; the program has trusted the new server by itself.
  EXPECT_EQ(steps[0].answer["error"], "Perforce password (P4PASSWD) invalid or unset.");
  EXPECT_EQ(steps[1].answer["error"], "Password invalid.");
  // The failed login stops before info, the one run of a login that reports an event.
  EXPECT_TRUE(steps[1].events.empty());

  // The steps that follow build on this login, so the test ends here if it failed.
  ASSERT_EQ(steps[2].answer["ok"], true) << steps[2].answer;
  EXPECT_EQ(root_of(steps[2].answer), (scratch_.path() / "ada-ws").string());
  ASSERT_EQ(steps[2].events.size(), 1u);  // "info" only: the login run is never reported
  EXPECT_EQ(steps[2].events[0]["payload"],
            json({{"cmd", "p4 info"}, {"count", 1}, {"err", nullptr}, {"ok", true}}));

  // The names are sorted so that the check does not depend on the order in which the server lists
  // its workspaces.
  std::vector<std::string> names;
  for (const json& record : steps[3].answer["value"]) names.push_back(record["client"]);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ada-alt", "ada-ws"}));

  // p4_info gets no arguments; the workspace comes from the connection that the login stored.
  EXPECT_EQ(steps[4].answer["value"]["clientName"], "ada-ws");
  // The switch answers with the record of the new workspace, not of the one it left.
  EXPECT_EQ(root_of(steps[5].answer), (scratch_.path() / "ada-alt").string());

  // The console runs on the switched workspace and reports its lines.
  const std::string console = steps[6].answer["value"];
  EXPECT_NE(console.find("Client name: ada-alt\n"), std::string::npos) << console;
  ASSERT_EQ(steps[6].events.size(), 1u);
  EXPECT_EQ(steps[6].events[0]["payload"]["cmd"], "p4 info");
  // One per newline, plus one for a last line without it: "a\nb" has one newline and counts 2.
  EXPECT_EQ(steps[6].events[0]["payload"]["count"],
            std::count(console.begin(), console.end(), '\n') + (console.ends_with('\n') ? 0 : 1));

  EXPECT_EQ(steps[7].answer["value"], nullptr);
  // The connection is empty after the disconnect, so info fails before a run, which is why there
  // is no event either.
  EXPECT_EQ(steps[8].answer["error"], "No active connection");
  EXPECT_TRUE(steps[8].events.empty());

  // The ticket of the login is still valid after the disconnect.
  ASSERT_EQ(steps[9].answer["ok"], true) << steps[9].answer;
  EXPECT_EQ(root_of(steps[9].answer), (scratch_.path() / "ada-ws").string());
  EXPECT_EQ(steps[10].answer["value"]["clientName"], "ada-ws");

  // Searches the raw output, so it covers answers and events of the whole session, including the
  // failed login.
  EXPECT_EQ(desk.last_output().find(kPassword), std::string::npos);
}

TEST_F(StandinSession, AServerWhoseFingerprintChangedIsRefusedBeforeAnythingElseRuns) {
  start_server(true);
  const Desk desk(scratch_.path() / "ada");
  // This login puts the server's fingerprint in the desk's trust file. Without it the new
  // fingerprint would be a first contact and not a change.
  ASSERT_EQ(desk.invoke({call("p4_login", at("ada", kPassword, "ada-ws"))}).back()["ok"], true);

  server_->change_fingerprint();
  // A second run of keep-invoke in the same home: the connection is gone, but the trust file is
  // still there.
  const std::vector<json> lines = desk.invoke({
      call("p4_clients", {{"port", server_->port()}, {"user", "ada"}}),
      call("p4_login", at("ada", kPassword, "ada-ws")),
      call("p4_restore", at("ada", "", "ada-ws")),
  });
  ASSERT_EQ(lines.size(), 3u) << desk.last_output();  // three answers, no event
  for (const json& line : lines) {
    const std::string error = line["error"];
    // Position 0 means that the error starts with the warning; the next check finds p4's own text
    // in the same error.
    EXPECT_EQ(error.rfind(kWarning, 0), 0u) << error;
    EXPECT_NE(error.find("IDENTIFICATION HAS CHANGED"), std::string::npos) << error;
  }
}

TEST_F(StandinSession, RestoreWithAnExpiredTicketFailsWithTheServersText) {
  // With this knob at 0 the login still succeeds, since p4 info needs no ticket, but the ticket
  // has expired when restore tests it.
  start_server(false, {{"P4D_TICKET_SECONDS", "0"}});
  const Desk desk(scratch_.path() / "ada");
  const std::vector<Step> steps = steps_of(desk.invoke({
      call("p4_login", at("ada", kPassword, "ada-ws")),
      call("p4_disconnect"),
      call("p4_restore", at("ada", "", "ada-ws")),
      call("p4_info"),
  }));
  ASSERT_EQ(steps.size(), 4u) << desk.last_output();
  ASSERT_EQ(steps[0].answer["ok"], true) << steps[0].answer;
  const std::string expired = "Your session has expired, please login again.";
  EXPECT_EQ(steps[2].answer["error"], expired);
  ASSERT_EQ(steps[2].events.size(), 1u);  // "login" "-s" only; no "info" ran
  // An error record does not count as a result: count is 0 and its text, without the newline, is
  // in err.
  EXPECT_EQ(steps[2].events[0]["payload"],
            json({{"cmd", "p4 login -s"}, {"count", 0}, {"err", expired}, {"ok", false}}));
  // The disconnect had emptied the connection, so this error shows that the failed restore stored
  // none.
  EXPECT_EQ(steps[3].answer["error"], "No active connection");
}

}  // namespace
}  // namespace keep::testing_support
