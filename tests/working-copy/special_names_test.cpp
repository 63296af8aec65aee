// File names with blanks, non-ASCII letters and Perforce's wildcard characters go round the loop:
// the escaped depot paths the server gives are passed back as received.

#include <set>

#include "working_copy_fixture.h"

namespace keep::testing_support {
namespace {

using nlohmann::json;

TEST_F(WorkingCopy, NamesWithBlanksLettersAndWildcardCharactersSurviveTheLoop) {
  const std::vector<std::string> names = {"Art/Hero Sword.fbx.txt", "Art/Ünïcödé щит.txt",
                                          "Art/v1@2#3%4*5.txt"};
  for (const std::string& name : names) write(alice_.root / name, "first\n");
  // Wildcard characters need a forced add; so does their reconcile, which the scan does not force.
  submit_new_files(alice_, names, "Seed", {"-f"});
  for (const std::string& name : names) write(alice_.root / name, "second\n");
  write(alice_.root / "Art/new@file.txt", "not added by a scan\n");

  const json scanned = value_of(alice_, "p4_scan", {{"scope", "//depot/Art"}});
  std::vector<std::string> files;
  for (const json& record : scanned) files.push_back(record["depotFile"]);
  EXPECT_EQ(std::set<std::string>(files.begin(), files.end()),
            (std::set<std::string>{depot("Art/Hero Sword.fbx.txt"), depot("Art/Ünïcödé щит.txt"),
                                   depot("Art/v1%402%233%254%2A5.txt")}));

  const std::string change =
      value_of(alice_, "p4_commit", {{"description", "Names"}, {"files", files}});
  std::vector<Step> steps =
      as(alice_, {
                     call("p4_shelve", {{"change", change}}),
                     call("p4_revert", {{"files", files}}),
                     call("p4_unshelve", {{"change", change}}),
                     call("p4_reopen_to", {{"change", change}, {"files", files}}),
                     call("p4_delete_shelf", {{"change", change}}),
                     call("p4_submit_change", {{"change", change}}),
                 });
  ASSERT_EQ(steps.size(), 6u);
  for (const Step& step : steps) EXPECT_EQ(step.answer["ok"], true) << step.answer;
  EXPECT_NE(steps[5].answer["value"].get<std::string>().find(
                "edit " + depot("Art/v1%402%233%254%2A5.txt") + "#2"),
            std::string::npos)
      << steps[5].answer;

  value_of(bob_, "p4_sync", {{"scope", "//depot/Art/"}});
  for (const std::string& name : names) EXPECT_EQ(read(bob_.root / name), "second\n") << name;
}

TEST_F(WorkingCopy, LocalNamesWithWildcardCharactersNameOnlyTheirOwnFile) {
  // Dropped on the window: a new file whose name holds "@" is opened for add.
  const std::filesystem::path dropped = alice_.root / "Drop/m@1.txt";
  write(dropped, "dropped\n");
  const json opened = value_of(alice_, "p4_reconcile", {{"path", dropped.string()}});
  ASSERT_EQ(opened.size(), 1u) << opened;
  EXPECT_EQ(opened[0]["depotFile"], depot("Drop/m%401.txt"));
  EXPECT_EQ(opened[0]["action"], "add");

  // Two conflicts whose names a "*" would both match: resolving one by its local path leaves
  // the other, and its edits, alone.
  const std::vector<std::string> names = {"w*1.txt", "wx1.txt"};
  for (const std::string& name : names) write(alice_.root / name, "base\n");
  submit_new_files(alice_, names, "Seed", {"-f"});
  const std::vector<std::string> files = {depot("w%2A1.txt"), depot("wx1.txt")};
  as(bob_, {call("p4_sync", {{"scope", ""}}), call("p4_edit", {{"files", files}})});
  for (const std::string& name : names) write(bob_.root / name, "bob\n");
  p4(alice_, {"edit", depot("w%2A1.txt"), depot("wx1.txt")});
  for (const std::string& name : names) write(alice_.root / name, "alice\n");
  p4(alice_, {"submit", "-d", "Alice's edits"});

  const std::vector<Step> steps = as(
      bob_, {call("p4_sync", {{"scope", ""}}),
             call("p4_resolve_file", {{"file", (bob_.root / "w*1.txt").string()}, {"mode", "at"}}),
             call("p4_resolve_list")});
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[1].events.at(0)["payload"]["cmd"],
            "p4 resolve -at " + (bob_.root / "w%2A1.txt").string());
  const json left = steps[2].answer["value"];
  ASSERT_EQ(left.size(), 1u) << left;
  EXPECT_EQ(left[0]["clientFile"], (bob_.root / "wx1.txt").string());
  EXPECT_EQ(read(bob_.root / "w*1.txt"), "alice\n");
  EXPECT_EQ(read(bob_.root / "wx1.txt"), "bob\n");
}

}  // namespace
}  // namespace keep::testing_support
