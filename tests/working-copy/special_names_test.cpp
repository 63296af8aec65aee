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

}  // namespace
}  // namespace keep::testing_support
