// History, blame, diff, search, undo, people and groups and file preview, through keep-invoke
// against the stand-in Perforce server.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

#include "core/process.h"
#include "standin_server.h"
#include "temp_folder.h"

namespace keep::testing_support {
namespace {

using nlohmann::json;

// SetUp gives this password to both users and run_as logs in with it, so the two places must keep
// using the same value.
const std::string kPassword = "Standin-Pass-1";

// Each test gets a server and workspace of its own in a scratch folder. Tests prepare depot state
// with admin, put and submit, which run p4 directly, then send the calls under test through run_as
// and compare the returned steps. Changelist numbers are asserted literally, so one more submit in
// a test's preparation shifts the numbers expected after it.
class StandinCommands : public testing::Test {
 protected:
  // ada works in ada-ws; admin is the server's only super user.
  void SetUp() override {
    server_ = std::make_unique<StandinServer>(
        scratch_.path() / "server", false,
        std::vector<std::pair<std::string, std::string>>{{"P4D_SUPER_USERS", "admin"}});
    // The view maps the whole depot onto the root, so root()/game/a.txt is //depot/game/a.txt. The
    // workspace has to exist before any test adds a file.
    admin("ada", {"client", "-i"},
          "Client: ada-ws\nRoot: " + root().string() + "\nView:\n\t//depot/... //ada-ws/...\n");
    for (const std::string user : {"ada", "admin"}) {
      // The password must be set before the login below, which reads it from standard input.
      admin(user, {"passwd", "-P", kPassword});
      admin(user, {"login"}, kPassword + "\n");
    }
  }

  std::filesystem::path root() const { return scratch_.path() / "ada-ws"; }

  // Runs p4 as `user` in `client` (ada's workspace unless named) from a desk of its own.
  void admin(const std::string& user, std::vector<std::string> args, const std::string& input = "",
             const std::string& client = "ada-ws") const {
    // Global options have to stand before the p4 command name, hence the insertion at the front.
    args.insert(args.begin(), {"-p", server_->port(), "-u", user, "-c", client});
    desk_.p4(args, input);
  }
  // Writes a workspace file of ada's.
  std::string put(const std::string& name, const std::string& content) const {
    const std::filesystem::path path = root() / name;
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps CR LF and NUL bytes as given. The temporary stream closes at the end of
    // this statement, so the content is on disk before the path is handed to p4. A failed write is
    // not reported here.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    return path.string();
  }
  // Submits ada's default changelist, so it takes along every file opened there since the last
  // submit.
  void submit(const std::string& description) const { admin("ada", {"submit", "-d", description}); }

  // Logs in as `user` and runs the calls; gives one step per call.
  std::vector<Step> run_as(const std::string& user, std::vector<std::string> calls) const {
    // The login goes in as call 0, in the same invocation as the caller's calls. Two calls from a
    // test thus become three, and three steps come back.
    calls.insert(calls.begin(), call("p4_login", {{"port", server_->port()},
                                                  {"user", user},
                                                  {"password", kPassword},
                                                  {"client", "ada-ws"}}));
    const Desk desk(scratch_.path() / ("desk-" + user));
    std::vector<Step> steps = steps_of(desk.invoke(calls));
    // An ASSERT cannot be used in a function that returns a value, so a wrong count is only
    // recorded here. With no steps at all, at(0) below throws instead of reading past the end.
    EXPECT_EQ(steps.size(), calls.size()) << desk.last_output();
    EXPECT_EQ(steps.at(0).answer["ok"], true) << steps.at(0).answer;
    // Without the login's step, steps[i] answers the i-th call the test wrote.
    steps.erase(steps.begin());
    return steps;
  }

  // Must stay the first member: desk_ takes its path from it during construction, and members are
  // destroyed in reverse order.
  test_support::TempFolder scratch_;
  std::unique_ptr<StandinServer> server_;  // stopped before its folder goes
  Desk desk_{scratch_.path() / "admin-desk"};
};

// Gives the hex digest from an independent tool. Without file arguments sha256sum reads standard
// input, and its output starts with the 64 hex digits, followed by a file name that is cut off. If
// the tool cannot be run the result is empty, which matches no real digest.
std::string sha256_of(const std::string& bytes) {
  ProcessSpec spec{"sha256sum", {}, bytes, {}};
  Result<ProcessOutcome> run = run_process(spec);
  return run ? run.value().out.substr(0, 64) : "";
}

// Keeps the order of the records and gives an empty string for a record without the key, so a
// missing field shows up in the comparison instead of shortening the list.
std::vector<std::string> field_of(const json& records, const std::string& key) {
  std::vector<std::string> values;
  for (const json& record : records) values.push_back(record.value(key, ""));
  return values;
}

// Builds 55 changes below game and one outside it, then asks for the history before and after an
// undo of change 55.
TEST_F(StandinCommands, HistoryListsTheFiftyNewestAndUndoSubmitsTheReverse) {
  const std::string file = put("game/a.txt", "0\n");
  admin("ada", {"add", file});
  submit("change 1");
  std::string content = "0\n";
  // Each round appends its own number, so the text of change n ends with the line n. In Perforce a
  // submitted file is read-only until it is opened, so the edit has to come before the write.
  for (int change = 2; change <= 55; ++change) {
    admin("ada", {"edit", file});
    content += std::to_string(change) + "\n";
    put("game/a.txt", content);
    submit("change " + std::to_string(change));
  }
  // The newest change lies outside //depot/game, so a history that ignored its path would start
  // with 56 instead of 55.
  admin("ada", {"add", put("other/b.txt", "b\n")});
  submit("elsewhere");  // change 56

  // The calls run in this order: the first history sees the depot before the undo, the last one
  // after it.
  const std::vector<Step> steps = run_as(
      "ada", {call("p4_history", {{"path", "//depot/game/..."}}),
              call("p4_undo_change", {{"change", "55"}}),
              call("p4_undo_change", {{"change", "12a"}}), call("p4_history", {{"path", ""}})});
  ASSERT_EQ(steps.size(), 4u);

  const json& history = steps[0].answer["value"];
  ASSERT_EQ(history.size(), 50u);
  EXPECT_EQ(history.front()["change"], "55");
  // Fifty entries counted down from 55 end at 6, so changes 5 to 1 are cut off.
  EXPECT_EQ(history.back()["change"], "6");
  EXPECT_EQ(history.front()["user"], "ada");
  EXPECT_EQ(history.front()["status"], "submitted");
  EXPECT_TRUE(history.front().contains("time") && history.front().contains("desc"));

  const std::string submitted = steps[1].answer.value("value", "");
  // Changes 1 to 56 are taken, so the undo gets number 57.
  EXPECT_NE(submitted.find("Change 57 submitted."), std::string::npos) << steps[1].answer;
  // Creating changelist 57 sends no event; only the undo, the check of what it opened and the
  // submit do.
  ASSERT_EQ(steps[1].events.size(), 3u);
  EXPECT_EQ(steps[1].events[0]["payload"]["cmd"], "p4 undo -c 57 //...@=55");
  EXPECT_EQ(steps[1].events[1]["payload"]["cmd"], "p4 opened -c 57");
  EXPECT_EQ(steps[1].events[2]["payload"]["cmd"], "p4 submit -c 57");
  std::ifstream local(root() / "game/a.txt", std::ios::binary);
  // The last three bytes are what change 55 added, so the workspace file must be back at the text
  // of change 54.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(local), {}),
            content.substr(0, content.size() - 3));  // without "55\n"

  EXPECT_EQ(steps[2].answer["error"], "Invalid changelist number: 12a");
  // A malformed number is refused before any p4 command is logged.
  EXPECT_TRUE(steps[2].events.empty());
  EXPECT_EQ(steps[3].answer["value"][0]["change"], "57");
  // rfind with position 0 can match only at the start, so this tests a prefix; the rest of the
  // description is left open.
  EXPECT_EQ(steps[3].answer["value"][0]["desc"].get<std::string>().rfind("Revert change 55", 0),
            0u);
}

// Change 3 builds on the change being undone, so the reverse of change 2 cannot be submitted
// without a merge. The undo must report that and keep changelist 4 with its open file, since the
// user still needs it to resolve.
TEST_F(StandinCommands, UndoBelowTheHeadLeavesItsChangelistWaitingForAMerge) {
  const std::string file = put("game/a.txt", "one\n");
  admin("ada", {"add", file});
  submit("one");
  // The text serves as the description too. These become changes 2 and 3, so the undo below
  // creates number 4.
  for (const std::string content : {"one two\n", "one two three\n"}) {
    admin("ada", {"edit", file});
    put("game/a.txt", content);
    submit(content);
  }

  const std::vector<Step> steps =
      run_as("ada", {call("p4_undo_change", {{"change", "2"}}), call("p4_changes"),
                     call("p4_opened", {{"scope", "//depot/game"}}),
                     call("print_depot", {{"spec", "//depot/game/a.txt"}})});
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].answer["error"],
            "Merges still pending -- use 'resolve' to merge files.\n"
            "Submit failed -- fix problems above then use 'p4 submit -c 4'.")
      << steps[0].answer;
  // Three submitted changes exist as well, so a single record shows that p4_changes lists only
  // pending work here.
  ASSERT_EQ(steps[1].answer["value"].size(), 1u) << steps[1].answer;
  EXPECT_EQ(steps[1].answer["value"][0]["change"], "4");
  EXPECT_EQ(steps[1].answer["value"][0]["status"], "pending");
  const json& opened = steps[2].answer["value"];
  ASSERT_EQ(opened.size(), 1u) << opened;
  EXPECT_EQ(opened[0]["change"], "4");
  EXPECT_EQ(opened[0]["action"], "edit");
  std::ifstream local(root() / "game/a.txt", std::ios::binary);
  // The undo has already put the text from before change 2 into the workspace, while the depot's
  // head is still revision 3.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(local), {}), "one\n");
  EXPECT_EQ(steps[3].answer["sha256"], sha256_of("one two three\n"));  // nothing submitted
}

// The text file gets two submitted revisions and a third, unsubmitted state, so that annotate,
// diff2 and diff each have something different to show.
TEST_F(StandinCommands, AnnotateAndDiffsAnswerTheServersText) {
  const std::string text = put("game/a.txt", "one\ntwo\n");
  // The explicit length is needed because a C string would end at the leading NUL. The NUL also
  // makes this content binary, as the diff header below confirms.
  const std::string binary = put("game/b.bin", std::string("\0\1", 2));
  admin("ada", {"add", text, binary});
  submit("first");
  admin("ada", {"edit", text, binary});
  put("game/a.txt", "one\n2\n");
  put("game/b.bin", std::string("\0\2", 2));
  submit("second");
  // Left open and unsubmitted: p4_diff compares this workspace text with revision 2.
  admin("ada", {"edit", text});
  put("game/a.txt", "one\n2\nthree\n");

  const std::vector<Step> steps = run_as(
      "ada",
      {call("p4_annotate", {{"spec", "//depot/game/a.txt"}}),
       call("p4_diff2", {{"spec1", "//depot/game/a.txt#1"}, {"spec2", "//depot/game/a.txt#2"}}),
       call("p4_diff2", {{"spec1", "//depot/game/a.txt#2"}, {"spec2", "//depot/game/a.txt#1"}}),
       call("p4_diff", {{"file", "//depot/game/a.txt"}}),
       call("p4_diff2", {{"spec1", "//depot/game/b.bin#1"}, {"spec2", "//depot/game/b.bin#2"}})});
  ASSERT_EQ(steps.size(), 5u);

  const std::string blame = steps[0].answer.value("value", "");
  // Each line carries the change that last touched it and its user: the first line dates from
  // change 1, the second was replaced in change 2.
  EXPECT_EQ(blame.rfind("1: ada ", 0), 0u) << blame;
  EXPECT_NE(blame.find("\n2: ada "), std::string::npos) << blame;
  // The answer carries unified hunks without a line feed at the end. Swapping the two specs, as in
  // the next check, swaps the header sides and the plus and minus signs.
  EXPECT_EQ(steps[1].answer["value"],
            "==== //depot/game/a.txt#1 (text) - //depot/game/a.txt#2 (text) ==== content\n"
            "@@ -1,2 +1,2 @@\n one\n-two\n+2");
  EXPECT_EQ(steps[2].answer["value"],
            "==== //depot/game/a.txt#2 (text) - //depot/game/a.txt#1 (text) ==== content\n"
            "@@ -1,2 +1,2 @@\n one\n-2\n+two");
  // Here the right side is the local path. The hunk goes from two lines to three because only the
  // workspace has the added line.
  EXPECT_EQ(steps[3].answer["value"],
            "==== //depot/game/a.txt#2 - " + text + " ====\n@@ -1,2 +1,3 @@\n one\n 2\n+three");
  const std::string binary_diff = steps[4].answer.value("value", "");
  // For binary files the header alone is expected; the check after this one makes sure that no
  // hunk follows.
  EXPECT_EQ(binary_diff.rfind("==== //depot/game/b.bin#1 (binary) - //depot/game/b.bin#2 (binary) "
                              "==== content",
                              0),
            0u)
      << binary_diff;
  EXPECT_EQ(binary_diff.find("@@"), std::string::npos);
}

// Besides the two matches, the seed holds one file for each reason to be left out: HeroOld.txt is
// deleted, Villain.txt has another name and other/Hero.txt lies outside the scope.
TEST_F(StandinCommands, SearchFindsLiveFilesByNameAndFoldersListTheirChildren) {
  for (const std::string name : {"game/Hero.uasset", "game/sub/MyHero_D.png", "game/HeroOld.txt",
                                 "game/Villain.txt", "other/Hero.txt"})
    admin("ada", {"add", put(name, "x\n")});
  submit("seed");
  admin("ada", {"delete", (root() / "game/HeroOld.txt").string()});
  submit("gone");

  const std::vector<Step> steps =
      run_as("ada", {call("p4_search_files", {{"query", " Hero "}, {"scope", "//depot/game/"}}),
                     call("p4_search_files", {{"query", "*.png"}, {"scope", "//depot"}}),
                     call("p4_search_files", {{"query", "Nobody"}, {"scope", ""}}),
                     call("p4_search_files", {{"query", "   "}, {"scope", ""}}),
                     call("p4_dirs", {{"path", ""}}), call("p4_dirs", {{"path", "//depot/"}})});
  ASSERT_EQ(steps.size(), 6u);
  // Sorted because the test does not depend on the order in which the server lists files.
  std::vector<std::string> found = field_of(steps[0].answer["value"], "depotFile");
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"//depot/game/Hero.uasset",
                                             "//depot/game/sub/MyHero_D.png"}));
  // The blanks around the query are trimmed and the scope's trailing slash is not doubled. The
  // leading wildcard lets MyHero_D.png in a subfolder match, -e leaves out deleted files, and -m
  // 200 caps the result.
  EXPECT_EQ(steps[0].events.at(0)["payload"]["cmd"], "p4 files -e -m 200 //depot/game/...Hero*");
  EXPECT_EQ(field_of(steps[1].answer["value"], "depotFile"),
            std::vector<std::string>{"//depot/game/sub/MyHero_D.png"});
  // A search without a match is an empty list and not an error. A blank query gives the same
  // answer but does not run p4 at all, as the missing events show.
  EXPECT_EQ(steps[2].answer["value"], json::array());
  EXPECT_EQ(steps[3].answer["value"], json::array());
  EXPECT_TRUE(steps[3].events.empty());
  // An empty path lists the depots themselves; a depot path lists its direct subfolders, so
  // game/sub does not appear.
  EXPECT_EQ(field_of(steps[4].answer["value"], "dir"), std::vector<std::string>{"//depot"});
  EXPECT_EQ(field_of(steps[5].answer["value"], "dir"),
            (std::vector<std::string>{"//depot/game", "//depot/other"}));
}

// The form without its Users field, which is all a membership change may alter.
std::string without_users(const std::string& form) {
  // Cuts from the field to the end of the form, which works because Users comes last. The leading
  // line feed ties the match to the start of a line. A form without the field comes back whole.
  const std::size_t users = form.find("\nUsers:\n");
  return users == std::string::npos ? form : form.substr(0, users);
}

TEST_F(StandinCommands, MembershipChangesKeepTheRestAndNeedRights) {
  // The limits, timeouts, subgroup and owner are set so that a membership change which rewrote the
  // form from scratch would visibly lose them.
  admin("admin", {"group", "-i"},
        "Group:\tartists\n\nDescription:\n\tPeople who draw.\n\nMaxResults:\t50000\n\n"
        "MaxScanRows:\tunlimited\n\nMaxOpenFiles:\t100\n\nTimeout:\tunset\n\n"
        "PasswordTimeout:\t3600\n\nSubgroups:\n\tleads\n\nOwners:\n\tlead\n\n"
        "Users:\n\tada\n\tBob\n");
  // ada owns this group without being listed as a user, which the rights check at the end relies
  // on.
  admin("admin", {"group", "-i"}, "Group:\tprops\n\nOwners:\n\tada\n\nUsers:\n\tzed\n");
  // Reads the form with a plain p4 group -o, so the result is checked independently of what
  // p4_group_member answers.
  const auto form_of = [](const std::string& group) {
    return call("p4_console", {{"args", {"group", "-o", group}}});
  };
  // The two membership changes sit between two reads of the same form, so the first and fourth
  // steps are the states before and after.
  const std::vector<Step> as_admin = run_as(
      "admin", {form_of("artists"),
                call("p4_group_member", {{"group", "artists"}, {"user", "carol"}, {"add", true}}),
                call("p4_group_member", {{"group", "artists"}, {"user", "BOB"}, {"add", false}}),
                form_of("artists"), call("p4_groups", {{"user", "ada"}}),
                call("p4_groups", {{"user", "lead"}}), call("p4_groups", {{"user", ""}}),
                call("p4_users"), call("p4_depots")});
  ASSERT_EQ(as_admin.size(), 9u);
  EXPECT_EQ(as_admin[1].answer["value"], "Group artists updated.");
  EXPECT_EQ(as_admin[2].answer["value"], "Group artists updated.");
  const std::string before = as_admin[0].answer.value("value", "");
  const std::string form = as_admin[3].answer.value("value", "");
  EXPECT_NE(before.find("MaxResults:\t50000\n"), std::string::npos) << before;
  EXPECT_EQ(without_users(form), without_users(before));
  // Starting from ada and Bob, adding carol and removing BOB leaves ada and carol, so the removal
  // ignores case.
  EXPECT_NE(form.find("\nUsers:\n\tada\n\tcarol\n"), std::string::npos) << form;
  // Member groups only, each once; an owner is not a member.
  EXPECT_EQ(field_of(as_admin[4].answer["value"], "group"), std::vector<std::string>{"artists"});
  EXPECT_EQ(as_admin[5].answer["value"], json::array());
  EXPECT_EQ(as_admin[6].answer["value"].size(), 6u);  // artists: leads, lead, ada, carol; props: 2
  // Names that occur only in group forms, such as carol or lead, do not become users on the
  // server.
  std::vector<std::string> users = field_of(as_admin[7].answer["value"], "User");
  std::sort(users.begin(), users.end());
  EXPECT_EQ(users, (std::vector<std::string>{"ada", "admin"}));
  EXPECT_TRUE(as_admin[7].answer["value"][0].contains("Access"));
  EXPECT_EQ(field_of(as_admin[8].answer["value"], "name"), std::vector<std::string>{"depot"});

  // ada owns props but is no super user; she is only a member of artists.
  const std::vector<Step> as_ada = run_as(
      "ada", {call("p4_group_member", {{"group", "props"}, {"user", "yann"}, {"add", true}}),
              call("p4_group_member", {{"group", "artists"}, {"user", "ada"}, {"add", false}}),
              form_of("props")});
  ASSERT_EQ(as_ada.size(), 3u);
  // Owning the group is enough to add a member. Plain membership is not, even for removing
  // oneself, as the next check shows.
  EXPECT_EQ(as_ada[0].answer["value"], "Group props updated.") << as_ada[0].answer;
  EXPECT_EQ(as_ada[1].answer["error"], "You don't have permission for this operation.");
  EXPECT_NE(as_ada[2].answer.value("value", "").find("\nUsers:\n\tyann\n\tzed\n"),
            std::string::npos)
      << as_ada[2].answer;
}

TEST_F(StandinCommands, PreviewsAreByteExactAndSavesWriteTheTextUnchanged) {
  // Holds each byte value once plus CR LF, 258 bytes in all. Any decoding as text, cut at the NUL
  // or change of line ends on the way would alter the size or the digest.
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  bytes += "\r\n";
  const std::string binary = put("game/all.bin", bytes);
  const std::string text = put("game/t.txt", "old\n");
  admin("ada", {"add", binary, text});
  submit("seed");

  // Non-ASCII letters and CR LF line ends show whether a save re-encodes the text or normalises
  // its lines.
  const std::string saved = "na\u00efve \u65e5\u672c\r\nsecond line\r\n";
  const std::vector<Step> steps = run_as(
      "ada", {call("print_depot", {{"spec", "//depot/game/all.bin#1"}}),
              call("read_depot", {{"depot", "//depot/game/all.bin"}}),
              call("read_file", {{"path", binary}}),
              call("write_depot",
                   {{"depot", "//depot/game/t.txt"}, {"content", saved}, {"restore", false}}),
              call("read_depot", {{"depot", "//depot/game/t.txt"}}),
              call("p4_opened", {{"scope", "//depot/game"}})});
  ASSERT_EQ(steps.size(), 6u);
  // The same bytes are fetched as a numbered depot revision, by depot path and by local path.
  for (int i : {0, 1, 2}) {
    EXPECT_EQ(steps[i].answer["bytes"], bytes.size()) << steps[i].answer;
    EXPECT_EQ(steps[i].answer["sha256"], sha256_of(bytes)) << steps[i].answer;
  }
  ASSERT_EQ(steps[0].events.size(), 2u);
  // The whole payload is compared, so an extra key would fail too. The count of a print is its
  // number of bytes, here 258, and not of lines.
  EXPECT_EQ(steps[0].events[1]["payload"], json({{"cmd", "p4 print -q //depot/game/all.bin#1"},
                                                 {"count", bytes.size()},
                                                 {"err", nullptr},
                                                 {"ok", true}}));
  EXPECT_EQ(steps[3].answer["value"], nullptr) << steps[3].answer;
  // Nothing has been submitted since the seed, so the new text can only come from the workspace
  // copy. The save also opened the file for edit, as the next check shows.
  EXPECT_EQ(steps[4].answer["sha256"], sha256_of(saved));
  EXPECT_EQ(field_of(steps[5].answer["value"], "action"), std::vector<std::string>{"edit"});
}

TEST_F(StandinCommands, ASaveIntoAnExclusiveFileOpenedElsewhereKeepsTheTextAndSaysSo) {
  admin("ada", {"add", put("game/hero.uasset", "asset v1")});
  submit("seed");
  const std::filesystem::path admin_root = scratch_.path() / "admin-ws";
  // admin needs a separate workspace, because the helper otherwise runs in ada's. The file must be
  // synced there before it can be opened for edit.
  admin(
      "admin", {"client", "-i"},
      "Client: admin-ws\nRoot: " + admin_root.string() + "\nView:\n\t//depot/... //admin-ws/...\n",
      "admin-ws");
  admin("admin", {"sync"}, "", "admin-ws");
  admin("admin", {"edit", "//depot/game/hero.uasset"}, "", "admin-ws");

  const std::vector<Step> steps = run_as(
      "ada",
      {call("write_depot",
            {{"depot", "//depot/game/hero.uasset"}, {"content", "mine"}, {"restore", false}}),
       call("p4_opened", {{"scope", "//depot/game"}})});
  ASSERT_EQ(steps.size(), 2u);
  // Only the start of the message is compared, so whatever p4 adds after it does not matter.
  EXPECT_EQ(
      steps[0]
          .answer.value("error", "")
          .rfind("Saved to disk, but p4 could not open the file for edit: //depot/game/hero.uasset "
                 "- can't edit exclusive file already opened",
                 0),
      0u)
      << steps[0].answer;
  std::ifstream local(root() / "game/hero.uasset", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(local), {}), "mine");
  // admin still has the file open in admin-ws, so the empty list also shows that p4_opened covers
  // only the caller's own workspace.
  EXPECT_EQ(steps[1].answer["value"], json::array());
}

TEST_F(StandinCommands, AnUndoOfFilesAlreadyOpenAnswersWhyAndLeavesNoChangelist) {
  const std::string file = put("game/a.txt", "one\n");
  admin("ada", {"add", file});
  submit("first");
  admin("ada", {"edit", file});
  put("game/a.txt", "two\n");
  submit("second");
  // Left open on purpose, so that p4 refuses to undo the file.
  admin("ada", {"edit", file});  // change 2's file is open again

  const std::vector<Step> steps =
      run_as("ada", {call("p4_undo_change", {{"change", "2"}}),
                     call("p4_console", {{"args", {"changes", "-s", "pending"}}})});
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].answer["error"], "//depot/game/a.txt - can't undo (already opened for edit)")
      << steps[0].answer;
  // The listing is not limited to a user or workspace, so empty text means that the changelist
  // created for the undo has been deleted again.
  EXPECT_EQ(steps[1].answer["value"], "") << steps[1].answer;
}

}  // namespace
}  // namespace keep::testing_support
