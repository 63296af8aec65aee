// Which road p4_submit takes, reopens that move nothing, and the errors that reach the caller as
// the server's (or the program's) text.

#include "working_copy_fixture.h"

namespace keep::testing_support {
namespace {

using nlohmann::json;

// Checks which p4 commands p4_submit runs for a given list of files, and which text a failed call
// gives back. SetUp submits a.txt, b.txt and c.txt, so a test starts with three files in the depot
// and none open. The tests act through the fixture's as, value_of and error_of, which log in anew
// on each use; open files, locks and changelists last between them because the server keeps them.
// Steps inside a test build on one another, so their order matters.
class SubmitRoads : public WorkingCopy {
 protected:
  void SetUp() override {
    WorkingCopy::SetUp();
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) write(alice_.root / name, "v1\n");
    submit_new_files(alice_, {"a.txt", "b.txt", "c.txt"}, "Seed");
  }

  // Opens a and b in the default changelist and c in a numbered one; gives its number.
  std::string open_two_in_default_and_one_numbered() {
    std::vector<Step> steps = as(
        alice_, {call("p4_edit", {{"files", {depot("a.txt"), depot("b.txt"), depot("c.txt")}}})});
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) write(alice_.root / name, "v2\n");
    // Only c.txt moves to the numbered changelist; a.txt and b.txt stay in the default one.
    return value_of(alice_, "p4_commit",
                    {{"description", "Numbered"}, {"files", {depot("c.txt")}}});
  }

  // Searches alice's open files for one depot path. The result is "default", a changelist number
  // as text, or "not opened", which is also what a file gives once it has been submitted.
  std::string change_of(const std::string& file) {
    for (const json& record : value_of(alice_, "p4_opened", {{"scope", ""}})) {
      if (record["depotFile"] == file) return record["change"];
    }
    return "not opened";
  }
};

TEST_F(SubmitRoads, TheDefaultChangelistIsSubmittedOnlyWhenTheFilesAreExactlyItsFiles) {
  const std::string numbered = open_two_in_default_and_one_numbered();

  // As many names as open files, but not the default changelist's files: a changelist of its own.
  std::vector<Step> steps = as(
      alice_, {call("p4_submit",
                    {{"description", "Only a"},
                     {"files", {depot("a.txt"), depot("nowhere.txt"), depot("elsewhere.txt")}}})});
  // An ASSERT, because steps[0] is read right after it.
  ASSERT_EQ(steps.size(), 1u);
  ASSERT_EQ(steps[0].answer["ok"], true) << steps[0].answer;
  // Three names against three open files: a choice made by count alone would submit the default
  // changelist and take b.txt along. The log shows a.txt being moved to a changelist of its own
  // instead.
  const std::vector<std::string> logged = logged_commands(steps[0].events);
  ASSERT_EQ(logged.size(), 3u);
  EXPECT_EQ(logged[0], "p4 opened");
  EXPECT_TRUE(logged[1].starts_with("p4 reopen -c ")) << logged[1];
  EXPECT_TRUE(logged[2].starts_with("p4 submit -c ")) << logged[2];
  EXPECT_EQ(change_of(depot("b.txt")), "default");
  EXPECT_EQ(change_of(depot("a.txt")), "not opened");

  // Exactly the default changelist's files: submitted with -d; the numbered one stays.
  steps =
      as(alice_, {call("p4_submit", {{"description", "  Only b\n"}, {"files", {depot("b.txt")}}})});
  ASSERT_EQ(steps.size(), 1u);
  // The log joins arguments with one space, so the three spaces after -d are that one plus the two
  // that begin the description. It passes through untrimmed, line break included.
  EXPECT_EQ(logged_commands(steps[0].events),
            (std::vector<std::string>{"p4 opened", "p4 submit -d   Only b\n"}));
  EXPECT_TRUE(steps[0].answer["value"].get<std::string>().starts_with("Submitting change "))
      << steps[0].answer;
  EXPECT_EQ(change_of(depot("b.txt")), "not opened");
  EXPECT_EQ(change_of(depot("c.txt")), numbered);
}

// The failing reopen is tried with no file open and again with three open, so the message doesn't
// hinge on the list of open files being empty.
TEST_F(SubmitRoads, AReopenIntoTheNewChangelistThatMovedNothingFailsWithItsMessage) {
  const std::string not_opened = depot("a.txt") + " - file(s) not opened on this client.";
  EXPECT_EQ(
      error_of(alice_, "p4_commit", {{"description", "Nothing"}, {"files", {depot("a.txt")}}}),
      not_opened);
  open_two_in_default_and_one_numbered();
  EXPECT_EQ(error_of(alice_, "p4_submit",
                     {{"description", "Nothing"}, {"files", {depot("missing.txt")}}}),
            depot("missing.txt") + " - file(s) not opened on this client.");
  // The reopen of files that are open moves them and says so.
  EXPECT_NE(value_of(alice_, "p4_reopen_default", {{"files", {depot("c.txt")}}})
                .get<std::string>()
                .find("reopened; default change"),
            std::string::npos);
}

TEST_F(SubmitRoads, ErrorsReachTheCallerAsTheirText) {
  // No connection: nothing is run.
  const std::vector<json> unconnected =
      alice_.desk->invoke({call("p4_sync", {{"scope", ""}}), call("p4_changes")});
  // The desk is used directly because as() would put a login first. Both calls get an answer: a
  // failed call doesn't end the script.
  ASSERT_EQ(unconnected.size(), 2u) << alice_.desk->last_output();
  for (const json& answer : unconnected) EXPECT_EQ(answer["error"], "No active connection");

  EXPECT_EQ(error_of(alice_, "p4_commit", {{"description", "x"}, {"files", json::array()}}),
            "No files to commit");
  EXPECT_EQ(error_of(alice_, "p4_submit", {{"description", "x"}, {"files", json::array()}}),
            "No files selected to submit");
  // Reverting a file that isn't open counts as a success, with p4's text as the value; value_of
  // would fail the test on an error.
  EXPECT_EQ(value_of(alice_, "p4_revert", {{"files", {depot("a.txt")}}}),
            depot("a.txt") + " - file(s) not opened on this client.");

  // An empty changelist.
  std::vector<Step> steps = as(alice_, {call("p4_edit", {{"files", {depot("a.txt")}}})});
  const std::string emptied =
      value_of(alice_, "p4_commit", {{"description", "Emptied"}, {"files", {depot("a.txt")}}});
  // Taking its only file away leaves the numbered changelist in place but empty.
  value_of(alice_, "p4_reopen_default", {{"files", {depot("a.txt")}}});
  EXPECT_EQ(error_of(alice_, "p4_submit_change", {{"change", emptied}}), "No files to submit.");

  // A file that another user has locked.
  steps =
      as(bob_, {call("p4_sync", {{"scope", ""}}), call("p4_edit", {{"files", {depot("b.txt")}}}),
                call("p4_lock", {{"files", {depot("b.txt")}}})});
  // Bob's workspace starts without files, so the sync has to precede the edit. The lock is the
  // third call, hence steps[2].
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[2].answer["value"], depot("b.txt") + " - locking");
  // Bob's lock doesn't keep alice from opening the file; it is her submit that fails.
  value_of(alice_, "p4_edit", {{"files", {depot("b.txt")}}});
  write(alice_.root / "b.txt", "v2\n");
  const std::string locked =
      value_of(alice_, "p4_commit", {{"description", "Locked out"}, {"files", {depot("b.txt")}}});
  EXPECT_EQ(
      error_of(alice_, "p4_submit_change", {{"change", locked}}),
      "File(s) couldn't be locked.\nSubmit failed -- fix problems above then use 'p4 submit -c " +
          locked + "'.");
  EXPECT_EQ(value_of(bob_, "p4_unlock", {{"files", {depot("b.txt")}}}),
            depot("b.txt") + " - unlocking");

  // A changelist of another user.
  write(bob_.root / "b.txt", "bob\n");
  // b.txt is still open for bob from the edit above, so it can move into a changelist of his.
  const std::string bobs =
      value_of(bob_, "p4_commit", {{"description", "Bob's"}, {"files", {depot("b.txt")}}});
  // The refusals name different owners: the user for the description, the client workspace for the
  // submit.
  EXPECT_EQ(error_of(alice_, "p4_set_desc", {{"change", bobs}, {"description", "Mine now"}}),
            "Change " + bobs + " can only be updated by user bob, or by admin user with -f.");
  EXPECT_EQ(error_of(alice_, "p4_submit_change", {{"change", bobs}}),
            "Change " + bobs + " belongs to client bob-ws.");
  EXPECT_EQ(error_of(alice_, "p4_submit_change", {{"change", "x1"}}),
            "Invalid changelist number 'x1'.");
}

}  // namespace
}  // namespace keep::testing_support
