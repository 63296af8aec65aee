// The daily loop of two users through keep-invoke against the stand-in server: find what changed,
// commit it into a numbered changelist, describe, shelve, submit with progress, get latest.

#include <algorithm>
#include <map>
#include <set>

#include "working_copy_fixture.h"

namespace keep::testing_support {
namespace {

using nlohmann::json;

std::map<std::string, std::string> actions_by_file(const json& records) {
  // Keyed by depot path, so a comparison does not depend on the order of the records. A second
  // record for the same file would replace the first.
  std::map<std::string, std::string> actions;
  for (const json& record : records) actions[record["depotFile"]] = record["action"];
  return actions;
}

std::set<std::string> change_numbers(const json& records) {
  std::set<std::string> numbers;
  // The explicit get throws when "change" is not a string, so a listing that sent bare numbers
  // would fail here.
  for (const json& record : records) numbers.insert(record["change"].get<std::string>());
  return numbers;
}

// The p4-transfer events of one run: counts never go back, and only the last one is done.
void expect_transfer_events(const std::vector<json>& events, const std::string& op) {
  std::vector<json> transfers;
  for (const json& event : events) {
    if (event["event"] == "p4-transfer") transfers.push_back(event["payload"]);
  }
  // back() below needs at least one element. The assertion leaves only this helper, so a calling
  // test carries on after the failure.
  ASSERT_FALSE(transfers.empty());
  // Starting from zero also rejects a negative first count. Equal neighbours pass, as several
  // events may report the same count.
  long long previous = 0;
  for (std::size_t i = 0; i < transfers.size(); ++i) {
    EXPECT_EQ(transfers[i]["op"], op);
    EXPECT_GE(transfers[i]["count"].get<long long>(), previous);
    previous = transfers[i]["count"];
    // Compares the flag with "is this the last one": three transfers must read false, false, true,
    // so both an early finish and a missing one fail.
    EXPECT_EQ(transfers[i]["done"], i + 1 == transfers.size()) << transfers[i];
  }
  // The closing event reports the end of the run and so names no file.
  EXPECT_FALSE(transfers.back().contains("file"));
  // The run's p4-log comes after its last progress event.
  EXPECT_EQ(events.back()["event"], "p4-log");
  EXPECT_EQ(events.back()["payload"]["ok"], true);
}

TEST_F(WorkingCopy, ChangesFoundOnDiskAreCommittedShelvedSubmittedAndSyncedByTheOtherUser) {
  write(alice_.root / "game/edit.txt", "first\n");
  write(alice_.root / "game/gone.txt", "soon gone\n");
  write(alice_.root / "game/stays.txt", "left in default\n");
  submit_new_files(alice_, {"game/edit.txt", "game/gone.txt", "game/stays.txt"}, "Seed");

  // Work done outside Perforce.
  write(alice_.root / "game/edit.txt", "first\nsecond\n");
  // Edited like the others but left out of the commit below, which shows that a commit takes only
  // the files it is given.
  write(alice_.root / "game/stays.txt", "left in default, edited\n");
  std::filesystem::remove(alice_.root / "game/gone.txt");
  write(alice_.root / "game/new.txt", "brand new\n");

  // The order matters: the scan opens the files in the default changelist, the commit moves three
  // of them into a new one, and the last call shows where each ended up.
  std::vector<Step> steps = as(
      alice_, {
                  call("p4_scan", {{"scope", "//depot/game/"}}),
                  call("p4_commit",
                       {{"description", "Loop work"},
                        {"files",
                         {depot("game/edit.txt"), depot("game/gone.txt"), depot("game/new.txt")}}}),
                  call("p4_opened", {{"scope", ""}}),
              });
  ASSERT_EQ(steps.size(), 3u);
  // The whole map is compared, so a file the scan opened by mistake fails as surely as one it
  // missed.
  EXPECT_EQ(actions_by_file(steps[0].answer["value"]),
            (std::map<std::string, std::string>{{depot("game/edit.txt"), "edit"},
                                                {depot("game/gone.txt"), "delete"},
                                                {depot("game/new.txt"), "add"},
                                                {depot("game/stays.txt"), "edit"}}));
  // The scope's trailing slash becomes "/...", and one reconcile covers edits, adds and deletes.
  EXPECT_EQ(logged_commands(steps[0].events),
            std::vector<std::string>{"p4 reconcile -e -a -d //depot/game/..."});
  const std::string work = steps[1].answer["value"];
  // all_of is true for an empty string, so emptiness has to be ruled out before the digit check
  // means anything.
  ASSERT_FALSE(work.empty());
  EXPECT_TRUE(std::all_of(work.begin(), work.end(), [](char c) { return c >= '0' && c <= '9'; }));
  // The form upload is never reported; the reopen is.
  EXPECT_EQ(logged_commands(steps[1].events),
            std::vector<std::string>{"p4 reopen -c " + work + " " + depot("game/edit.txt") + " " +
                                     depot("game/gone.txt") + " " + depot("game/new.txt")});
  std::map<std::string, std::string> change_of;
  for (const json& record : steps[2].answer["value"])
    change_of[record["depotFile"]] = record["change"];
  EXPECT_EQ(change_of, (std::map<std::string, std::string>{{depot("game/edit.txt"), work},
                                                           {depot("game/gone.txt"), work},
                                                           {depot("game/new.txt"), work},
                                                           {depot("game/stays.txt"), "default"}}));

  // An emptied changelist is dropped by the listing; one that only holds shelved files is kept.
  const std::vector<std::string> stays = {depot("game/stays.txt")};
  // The first commit's changelist loses its only file to the reopen, and the second commit then
  // moves that same file into another changelist. This leaves one empty changelist and one filled
  // one.
  steps = as(alice_, {
                         call("p4_commit", {{"description", "Emptied again"}, {"files", stays}}),
                         call("p4_reopen_default", {{"files", stays}}),
                         call("p4_commit", {{"description", "Only a shelf"}, {"files", stays}}),
                     });
  ASSERT_EQ(steps.size(), 3u);
  const std::string emptied = steps[0].answer["value"];
  const std::string shelf_only = steps[2].answer["value"];
  // The shelf has to be made before the file goes back to default, or the second changelist would
  // be just as empty as the first. The listing runs twice to show that the cleanup settles: the
  // first run deletes the empty changelist, and the second must give the same set.
  steps = as(alice_, {
                         call("p4_shelve", {{"change", shelf_only}}),
                         call("p4_reopen_to", {{"change", "default"}, {"files", stays}}),
                         call("p4_changes"),
                         call("p4_changes"),
                         call("p4_describe", {{"change", emptied}}),
                     });
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_NE(
      steps[0].answer["value"].get<std::string>().find("Change " + shelf_only + " files shelved."),
      std::string::npos)
      << steps[0].answer;
  // The listing that does the deleting already leaves the dropped changelist out of its own
  // answer.
  EXPECT_EQ(change_numbers(steps[2].answer["value"]), (std::set<std::string>{work, shelf_only}));
  // The event is matched as a whole, so the delete must be logged as successful, with a count of 1
  // and a null error.
  EXPECT_NE(std::find(steps[2].events.begin(), steps[2].events.end(),
                      json({{"event", "p4-log"},
                            {"payload",
                             {{"cmd", "p4 change -d " + emptied},
                              {"count", 1},
                              {"err", nullptr},
                              {"ok", true}}}})),
            steps[2].events.end());
  EXPECT_EQ(change_numbers(steps[3].answer["value"]), (std::set<std::string>{work, shelf_only}));
  // Either a failed describe or a null value counts as gone; only a successful answer with a value
  // means the changelist survived.
  EXPECT_FALSE(steps[4].answer["ok"] == true && steps[4].answer["value"] != nullptr)
      << "the emptied changelist still exists: " << steps[4].answer;

  // A new description: line ends of any platform, surrounding blanks trimmed, inner ones kept.
  steps =
      as(alice_,
         {
             call("p4_set_desc",
                  {{"change", work},
                   {"description", "\r\n  Loop work, reworded\r\n\r\n  indented\r\nlast  \r\n"}}),
             call("p4_describe", {{"change", work}}),
         });
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].answer["value"], "Change " + work + " updated.");
  // The form read is reported; its upload is not.
  EXPECT_EQ(logged_commands(steps[0].events), std::vector<std::string>{"p4 change -o " + work});
  // The leading line end and two blanks are gone, and so are the two blanks after "last", while
  // the empty line and the indent inside remain. The text read back ends in one newline even
  // though the end of the input was trimmed.
  EXPECT_EQ(steps[1].answer["value"]["desc"], "Loop work, reworded\n\n  indented\nlast\n");

  // Shelve, revert and unshelve leave the same content on disk.
  const std::vector<std::string> work_files = {depot("game/edit.txt"), depot("game/gone.txt"),
                                               depot("game/new.txt")};
  steps = as(alice_, {
                         call("p4_shelve", {{"change", work}}),
                         call("p4_revert", {{"files", work_files}}),
                     });
  ASSERT_EQ(steps.size(), 2u);
  // Proves that the revert took effect. Without this, the checks after the unshelve could pass on
  // files that had never changed.
  EXPECT_EQ(read(alice_.root / "game/edit.txt"), "first\n");
  EXPECT_TRUE(std::filesystem::exists(alice_.root / "game/gone.txt"));
  // The files are put back into the work changelist before its shelf is deleted, and the shelf has
  // to go before the submit below, as Perforce refuses to submit a changelist that still holds
  // shelved files.
  steps = as(alice_, {
                         call("p4_unshelve", {{"change", work}}),
                         call("p4_reopen_to", {{"change", work}, {"files", work_files}}),
                         call("p4_delete_shelf", {{"change", work}}),
                         call("p4_shelved_files", {{"change", work}}),
                     });
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(read(alice_.root / "game/edit.txt"), "first\nsecond\n");
  EXPECT_EQ(read(alice_.root / "game/new.txt"), "brand new\n");
  EXPECT_FALSE(std::filesystem::exists(alice_.root / "game/gone.txt"));
  EXPECT_EQ(steps[2].answer["value"], "Shelved change " + work + " deleted.");
  // The shelved files come as numbered fields starting at depotFile0, so the absence of the first
  // one means there are none.
  EXPECT_FALSE(steps[3].answer["value"].contains("depotFile0")) << steps[3].answer;

  // Submitted with progress. Only newer pending changelists were made since, and whether a server
  // renumbers for those is not known, so either closing line will do.
  steps = as(alice_, {call("p4_submit_change", {{"change", work}})});
  ASSERT_EQ(steps.size(), 1u);
  const std::string submitted = steps[0].answer["value"];
  EXPECT_TRUE(submitted.starts_with("Submitting change " + work + ".\n")) << submitted;
  EXPECT_TRUE(submitted.ends_with("\nChange " + work + " submitted.") ||
              submitted.find("\nChange " + work + " renamed change ") != std::string::npos)
      << submitted;
  expect_transfer_events(steps[0].events, "submit");
  // The submit's own command closes the events, so its log entry is not followed by one for a
  // later command.
  EXPECT_EQ(steps[0].events.back()["payload"]["cmd"], "p4 submit -c " + work);

  // The other user gets the files with progress; a second sync has nothing to do.
  steps = as(bob_, {call("p4_sync", {{"scope", ""}}), call("p4_sync", {{"scope", ""}})});
  ASSERT_EQ(steps.size(), 2u);
  const std::string synced = steps[0].answer["value"];
  EXPECT_NE(
      synced.find(depot("game/new.txt") + "#1 - added as " + (bob_.root / "game/new.txt").string()),
      std::string::npos)
      << synced;
  expect_transfer_events(steps[0].events, "sync");
  EXPECT_EQ(steps[0].events.back()["payload"]["cmd"], "p4 sync //...");
  EXPECT_EQ(read(bob_.root / "game/edit.txt"), "first\nsecond\n");
  EXPECT_EQ(read(bob_.root / "game/new.txt"), "brand new\n");
  // The newest revision of this file is already the delete when bob first syncs, so the sync must
  // not bring it.
  EXPECT_FALSE(std::filesystem::exists(bob_.root / "game/gone.txt"));
  // Alice's edit of this file was never submitted, so bob gets the seeded content.
  EXPECT_EQ(read(bob_.root / "game/stays.txt"), "left in default\n");
  EXPECT_EQ(steps[1].answer["value"], "Already up to date \u2014 nothing to sync.");
}

// Descriptions longer than the 31 characters that "changes" prints without "-l" come whole.
TEST_F(WorkingCopy, PendingAndSubmittedListsCarryWholeDescriptions) {
  // The first line alone has 38 characters, and the second shows that the text is not cut at a
  // line end either.
  const std::string submitted_text = "Tune anti-aliasing for the forge scene\nand the lights";
  write(alice_.root / "forge/scene.txt", "scene\n");
  submit_new_files(alice_, {"forge/scene.txt"}, submitted_text);
  write(alice_.root / "forge/apron.txt", "apron\n");
  // 33 characters, just over the limit, so a shortened listing would lose the end of the last
  // word.
  const std::string pending_text = "Forgemaster: new apron and hammer";
  // The new file is added by its local path but committed by its depot path. It must be opened
  // first, because the commit moves files that are already open.
  const std::vector<Step> steps = as(
      alice_,
      {
          call("p4_add", {{"files", {(alice_.root / "forge/apron.txt").string()}}}),
          call("p4_commit", {{"description", pending_text}, {"files", {depot("forge/apron.txt")}}}),
          call("p4_changes"),
          call("p4_history", {{"path", ""}}),
      });
  ASSERT_EQ(steps.size(), 4u);
  // The steps are const, and indexing a const json array past its end is undefined, so the size is
  // asserted before the first element is read.
  ASSERT_EQ(steps[2].answer["value"].size(), 1u) << steps[2].answer;
  EXPECT_EQ(steps[2].answer["value"][0]["desc"], pending_text + "\n");
  // Only the seed counts as history; the pending changelist must not show up here.
  ASSERT_EQ(steps[3].answer["value"].size(), 1u) << steps[3].answer;
  EXPECT_EQ(steps[3].answer["value"][0]["desc"], submitted_text + "\n");
}

TEST_F(WorkingCopy, FileActionsReconcileOfADroppedFolderAndTheNewestSubmittedChange) {
  // Before anything is submitted the answer is a successful null rather than an error.
  EXPECT_EQ(value_of(alice_, "p4_latest_change", {{"scope", ""}}), nullptr);
  write(alice_.root / "docs/old.txt", "old\n");
  submit_new_files(alice_, {"docs/old.txt"}, "Docs");
  write(alice_.root / "docs/Read me.txt", "hello\n");
  write(alice_.root / "drop/one.txt", "1\n");
  write(alice_.root / "drop/sub/two.txt", "2\n");

  // The trailing slash marks a folder; the logged command below must hold "/..." after the folder
  // name, with no doubled slash.
  const std::string dropped = (alice_.root / "drop").string() + "/";
  const std::vector<Step> steps =
      as(alice_, {
                     call("p4_add", {{"files", {(alice_.root / "docs/Read me.txt").string()}}}),
                     call("p4_delete", {{"files", {depot("docs/old.txt")}}}),
                     call("p4_reconcile", {{"path", dropped}}),
                     call("p4_lock", {{"files", {depot("docs/old.txt")}}}),
                     call("p4_latest_change", {{"scope", "//depot/docs/"}}),
                     call("p4_latest_change", {{"scope", "//depot/drop"}}),
                 });
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps[0].answer["value"][0]["depotFile"], depot("docs/Read me.txt"));
  EXPECT_EQ(steps[0].answer["value"][0]["action"], "add");
  // A file with a blank stays one argument and shows unquoted in the log.
  EXPECT_EQ(logged_commands(steps[0].events),
            std::vector<std::string>{"p4 add " + (alice_.root / "docs/Read me.txt").string()});
  EXPECT_EQ(steps[1].answer["value"][0]["action"], "delete");
  // Opening a file for delete removes the local copy at once, before any submit.
  EXPECT_FALSE(std::filesystem::exists(alice_.root / "docs/old.txt"));
  // Two records, for one.txt and sub/two.txt: the reconcile goes into subfolders and stays out of
  // docs.
  EXPECT_EQ(steps[2].answer["value"].size(), 2u) << steps[2].answer;
  EXPECT_EQ(logged_commands(steps[2].events),
            std::vector<std::string>{"p4 reconcile -e -a -d " + (alice_.root / "drop").string() +
                                     "/..."});
  EXPECT_EQ(steps[3].answer["value"], depot("docs/old.txt") + " - locking");
  // The seed was the first changelist made, and the add, delete and reconcile above all use the
  // default changelist, which takes no number.
  EXPECT_EQ(steps[4].answer["value"]["change"], "1");
  EXPECT_EQ(logged_commands(steps[4].events),
            std::vector<std::string>{"p4 changes -s submitted -m 1 //depot/docs/..."});
  // The files under drop are only open for add, so no submitted change touches that folder.
  EXPECT_EQ(steps[5].answer["value"], nullptr);
}

}  // namespace
}  // namespace keep::testing_support
