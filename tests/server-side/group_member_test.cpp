/*
 * Checks how a user is added to or removed from a group by rewriting the group's form. The command
 * reads the form with "group -o", changes its Users field and uploads the result through standard
 * input with "group -i"; the tests take the text functions first and then this round trip. Most
 * use scripted replies, but GroupUpload puts a shell script in front as p4, since it needs control
 * over how the upload process ends.
 */
#include "perforce/group_member.h"

#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "connected_fixture.h"

namespace keep::testing_support {
namespace {

using GroupMember = ConnectedTest;

// The comment line that mentions "Users:" must not be taken for the field: a form of this text
// alone counts as having none.
const std::string kHead =
    "# A Perforce Group Specification.\n#  Users:  one per line.\n\nGroup:\tart\n";

// The Users field is taken out and written again at the end, after one blank line. Adding first
// removes the name in any ASCII case and then appends it as requested: Bob, alice plus BOB gives
// alice, BOB.
TEST(RewriteGroupForm, RewritesOnlyTheUsersFieldAndWritesItLast) {
  const struct {
    const char* name;
    std::string form;
    std::string user;
    bool add;
    std::string expected;
  } cases[] = {
      {"remove ignoring ASCII case", kHead + "\nUsers:\n\talice\n\tBob\n", "bob", false,
       kHead + "\nUsers:\n\talice\n"},
      {"an existing member moves to the end in the request's case",
       kHead + "\nUsers:\n\tBob\n\talice\n", "BOB", true, kHead + "\nUsers:\n\talice\n\tBOB\n"},
      {"a non-member removed still normalises the field", kHead + "\nUsers:\n  alice  \n\n\tbob\n",
       "carol", false, kHead + "\nUsers:\n\talice\n\tbob\n"},
      {"removing the only member", kHead + "\nUsers:\n\talice\n", "ALICE", false,
       kHead + "\nUsers:\n"},
      {"a form without Users gets one", kHead, "dan", true, kHead + "\nUsers:\n\tdan\n"},
      {"an empty form", "", "dan", true, "\n\nUsers:\n\tdan\n"},
      {"the field ends at the next label, which stays before it",
       kHead + "\nUsers:\n\talice\n\nOwners:\n\tboss\n", "bob", true,
       kHead + "\nOwners:\n\tboss\n\nUsers:\n\talice\n\tbob\n"},
      {"CRLF lines come back with LF, trailing blanks of other lines stay",
       "Group:\tart  \r\nTimeout:\t43200\r\n\r\nUsers:\r\n\talice\r\n", "bob", true,
       "Group:\tart  \nTimeout:\t43200\n\nUsers:\n\talice\n\tbob\n"},
      {"a second label continues the list", "Users:\n\ta\nUsers:\n\tb\n", "c", true,
       "\n\nUsers:\n\ta\n\tb\n\tc\n"},
      {"non-ASCII letters are not folded", "Users:\n\t\u00c9mile\n", "\u00e9mile", false,
       "\n\nUsers:\n\t\u00c9mile\n"},
      {"the user is compared and written unchanged", "Users:\n\tbob\n", " bob", true,
       "\n\nUsers:\n\tbob\n\t bob\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rewrite_group_form(c.form, c.user, c.add), c.expected) << c.name;
}

// Whole names are compared, so "ann2" stays although it begins with the name.
TEST(RemoveNameIgnoreCase, RemovesEveryMatchAndKeepsTheOrder) {
  std::vector<std::string> names = {"Ann", "bob", "ANN", "ann2", "ann"};
  remove_name_ignore_case(names, "aNn");
  EXPECT_EQ(names, (Args{"bob", "ann2"}));
}

// A group called "-o" would reach p4 as an option. U+0085 is a control character beyond ASCII, two
// bytes in UTF-8, and is refused like the ASCII ones.
TEST_F(GroupMember, RefusesControlCharactersAndAnOptionLikeGroupBeforeRunningP4) {
  const struct {
    const char* group;
    const char* user;
  } refused[] = {{"art", "bob\n"},   {"art\t", "bob"},     {"-o", "bob"},
                 {"art", "b\x7fob"}, {"art", "bob\u0085"}, {"art", "\x1b[31m"}};
  for (const auto& c : refused)
    EXPECT_EQ(answer_error(p4_group_member(state, c.group, c.user, true)),
              "Invalid user or group name");
  EXPECT_TRUE(runs().empty());
  // Hyphens after the start, spaces, a no-break space and accented letters are all allowed.
  EXPECT_TRUE(is_valid_member_change("art-team", "\u00c9mile \u00a0x"));
  // The group name is invalid too, but the connection is checked first.
  EXPECT_EQ(answer_error(p4_group_member(disconnected, "-o", "bob", true)), "No active connection");
}

TEST_F(GroupMember, UploadsTheRewrittenFormAndAnswersTheUploadsOutput) {
  // Both "group" runs get this reply: the form for "-o", the upload's answer for "-i".
  reply("group", prints(kHead + "\nUsers:\n\tbob\n"));
  const std::string answer = answer_json(p4_group_member(state, "art", "carol", true));
  EXPECT_EQ(nlohmann::json::parse(answer), kHead + "\nUsers:\n\tbob");
  EXPECT_EQ(all_own_args(), (std::vector<Args>{{"group", "-o", "art"}, {"group", "-i"}}));
  // What is uploaded is the form just read with carol added, while the answer above is what the
  // upload printed.
  EXPECT_EQ(runs()[1].stdin_data, kHead + "\nUsers:\n\tbob\n\tcarol\n");
  ASSERT_EQ(events().size(), 1u);  // the upload is not reported
  EXPECT_EQ(events()[0].payload["cmd"], "p4 group -o art");
}

// Names are trimmed, also of a carriage return, but unlike members they are compared with case.
// The list ends at the next label.
TEST(ListsOwner, FindsTheUserAmongTheOwnersOnly) {
  const std::string form =
      kHead + "\nOwners:\n\tlead\n  ada  \r\n\nUsers:\n\tbob\n\nSubgroups:\n\tcrew\n";
  EXPECT_TRUE(lists_owner(form, "lead"));
  EXPECT_TRUE(lists_owner(form, "ada"));
  EXPECT_FALSE(lists_owner(form, "bob"));   // a member
  EXPECT_FALSE(lists_owner(form, "crew"));  // after the next label
  EXPECT_FALSE(lists_owner(form, "Lead"));
  EXPECT_FALSE(lists_owner(kHead + "\nUsers:\n\tada\n", "ada"));
}

// The form lists ada as an owner, so the upload carries "-a"; the form without owners above is
// sent without it.
TEST_F(GroupMember, AnOwnerUploadsWithTheOwnersFlag) {
  reply("group", prints(kHead + "\nOwners:\n\tada\n\nUsers:\n\tbob\n"));
  answer_json(p4_group_member(state, "art", "carol", true));
  EXPECT_EQ(all_own_args(), (std::vector<Args>{{"group", "-o", "art"}, {"group", "-a", "-i"}}));
}

// A p4 whose "group -o" prints a form and whose upload runs `upload`, a shell command line.
class GroupUpload : public GroupMember {
 protected:
  // The script reads its input to the end before it runs the given command, so the form can be
  // written in full. The pattern needs "group -i" side by side; the printed form has no owners, so
  // no "-a" comes between.
  void upload_runs(const std::string& upload) {
    const std::filesystem::path p4 = bin_.path() / "p4";
    std::ofstream(p4) << "#!/bin/sh\ncase \"$*\" in *'group -i'*) cat >/dev/null; " << upload
                      << " ;; *) printf 'Group:\\tart\\n\\nUsers:\\n\\tada\\n' ;; esac\n";
    std::filesystem::permissions(p4, std::filesystem::perms::owner_all);
  }

 private:
  test_support::TempFolder bin_;
  // Puts the folder first on the path. Declared after bin_, so it is built from an existing folder
  // and undone before that folder goes.
  test_support::PathPrefix first_{bin_.path()};
};

// The refusal goes to standard output, and that text is not used as the error.
TEST_F(GroupUpload, ARefusalWithoutErrorOutputFailsWithAnEmptyText) {
  upload_runs("echo 'Group art not updated.'; exit 1");
  EXPECT_EQ(answer_error(p4_group_member(state, "art", "bob", true)), "");
}

TEST_F(GroupUpload, AFailedWaitAnswersTheSystemsTextAlone) {
  // The upload exits at once while a child of its own keeps its outputs open; another thread
  // reaps it meanwhile, so that our wait for it fails.
  upload_runs("sleep 0.5 & exit 0");
  std::thread reaper;
  // Only "group -o" is reported, so this runs once and starts one thread, before the upload
  // begins.
  handle().on_emit([&](const Event&) {
    reaper = std::thread([] {
      // Until the upload has started there is no child to wait for.
      int status = 0;
      // waitpid fails while there is no child, so it is tried again each millisecond, up to 2000
      // times.
      for (int tries = 0; tries < 2000 && waitpid(-1, &status, 0) < 0; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  });
  EXPECT_EQ(answer_error(p4_group_member(state, "art", "bob", true)),
            "No child processes (os error 10)");
  reaper.join();
}

}  // namespace
}  // namespace keep::testing_support
