/*
 * Runs p4_undo_change against scripted p4 replies and checks which commands it runs, which of them
 * it reports and what it answers. The path is to create a changelist, undo into it, ask what it
 * has opened, and then submit it or delete it if it is empty. While it is being filled,
 * is_being_filled marks its number so that a cleanup of empty changelists leaves it alone.
 */
#include "perforce/undo_change.h"
#include "connected_fixture.h"
#include "perforce/changelist_fill.h"

namespace keep::testing_support {
namespace {

using UndoChange = ConnectedTest;

// One open file is enough for the undo to go on to the submit. The change number inside the record
// plays no part: a later test uses it with changelist 43.
const Reply kOneOpenFile = prints(R"({"depotFile":"//depot/a.txt","change":"41"})"
                                  "\n");

TEST_F(UndoChange, RefusesAnythingButAsciiDigitsBeforeRunningP4) {
  // The last two entries are full-width and Arabic-Indic digits, which count as digits in Unicode
  // but not in ASCII.
  for (const std::string change :
       {"", "12a", "-1", "-12", "+12", " 12", "12 ", "1.0", "\uff11\uff12", "\u0661"}) {
    EXPECT_EQ(answer_error(p4_undo_change(state, change)), "Invalid changelist number: " + change);
  }
  // The connection is checked before the number.
  EXPECT_EQ(answer_error(p4_undo_change(disconnected, "12a")), "No active connection");
  EXPECT_TRUE(runs().empty());
}

TEST_F(UndoChange, CreatesUndoesIntoAndSubmitsANewChangelist) {
  reply("change", prints("Change 41 created.\n"));
  reply("undo", prints("//depot/a.txt#3 - undid //depot/a.txt#2\n"));
  reply("opened", kOneOpenFile);
  reply("submit", prints("Submitting change 41.\nedit //depot/a.txt#4\nChange 41 submitted.\n"));
  // The number is passed on as text, so its leading zeros survive in the command and the
  // description.
  EXPECT_EQ(answer_json(p4_undo_change(state, "007")),
            R"("Submitting change 41.\nedit //depot/a.txt#4\nChange 41 submitted.")");
  EXPECT_EQ(all_own_args(), (std::vector<Args>{{"change", "-i"},
                                               {"undo", "-c", "41", "//...@=007"},
                                               {"opened", "-c", "41"},
                                               {"submit", "-c", "41"}}));
  EXPECT_NE(runs()[0].stdin_data.find("\tRevert change 007\n"), std::string::npos);
  // Four runs but three events, as creating the changelist is not reported.
  ASSERT_EQ(events().size(), 3u);
  EXPECT_EQ(events()[0].payload["cmd"], "p4 undo -c 41 //...@=007");
  EXPECT_EQ(events()[2].payload["cmd"], "p4 submit -c 41");
}

TEST_F(UndoChange, AnUndoThatOpenedNothingAnswersItsOwnTextAndDeletesItsChangelist) {
  reply("change", prints("Change 44 created.\n"));
  // Whatever the wording: the changelist's own contents decide.
  reply("undo", prints("//depot/a.txt - can't undo (already opened for edit)\n"));
  reply("opened", prints("", "File(s) not opened on this client.\n"));
  EXPECT_EQ(answer_error(p4_undo_change(state, "12")),
            "//depot/a.txt - can't undo (already opened for edit)");
  EXPECT_EQ(all_own_args(), (std::vector<Args>{{"change", "-i"},
                                               {"undo", "-c", "44", "//...@=12"},
                                               {"opened", "-c", "44"},
                                               {"change", "-d", "44"}}));
}

TEST_F(UndoChange, AFailedUndoStopsBeforeTheSubmit) {
  reply("change", prints("Change 42 created.\n"));
  reply("undo", prints("", "Change 42 unknown.", 1));
  // Twenty digits exceed a 64-bit integer, yet the number reaches p4 because it is never
  // converted.
  EXPECT_EQ(answer_error(p4_undo_change(state, "99999999999999999999")), "Change 42 unknown.");
  EXPECT_EQ(runs().size(), 2u);
  // The mark has to be lifted on the failure path too.
  EXPECT_FALSE(is_being_filled("42"));
}

TEST_F(UndoChange, TheCleanupOfEmptyChangelistsSparesTheNewOneUntilTheUndoHasRun) {
  reply("change", prints("Change 43 created.\n"));
  // Each run's p4-log event is sent before the run's caller goes on.
  std::vector<std::string> held;
  handle().on_emit([&](const Event& event) {
    held.push_back(event.payload["cmd"].get<std::string>() + (is_being_filled("43") ? " +" : " -"));
  });
  reply("opened", kOneOpenFile);
  EXPECT_EQ(answer_json(p4_undo_change(state, "12")), R"("")");
  // The mark covers the undo and the check of its files, and is gone by the time the submit is
  // reported.
  EXPECT_EQ(held, (Args{"p4 undo -c 43 //...@=12 +", "p4 opened -c 43 +", "p4 submit -c 43 -"}));
}

}  // namespace
}  // namespace keep::testing_support
