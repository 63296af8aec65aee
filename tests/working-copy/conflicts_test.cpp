// Two users editing the same files: the second submit is refused until each file is resolved in
// the mode the user picks, and the older changelist is renumbered when it goes in.

#include <algorithm>
#include <map>

#include "working_copy_fixture.h"

namespace keep::testing_support {
namespace {

using nlohmann::json;

TEST_F(WorkingCopy, TheSecondSubmitIsRefusedUntilEachFileIsResolvedInItsMode) {
  const std::string base = "one\ntwo\nthree\n";
  for (const char* mode : {"am", "at", "ay"})
    write(alice_.root / ("shared-" + std::string(mode) + ".txt"), base);
  submit_new_files(alice_, {"shared-am.txt", "shared-at.txt", "shared-ay.txt"}, "Seed");
  const std::vector<std::string> files = {depot("shared-am.txt"), depot("shared-at.txt"),
                                          depot("shared-ay.txt")};

  // Bob commits his edits first, alice submits hers after.
  std::vector<Step> steps =
      as(bob_, {call("p4_sync", {{"scope", ""}}), call("p4_edit", {{"files", files}})});
  ASSERT_EQ(steps.size(), 2u);
  for (const char* mode : {"am", "at", "ay"})
    write(bob_.root / ("shared-" + std::string(mode) + ".txt"), "one\ntwo\nthree by bob\n");
  const std::string bobs =
      value_of(bob_, "p4_commit", {{"description", "Bob's edit"}, {"files", files}});

  steps = as(alice_, {call("p4_edit", {{"files", files}})});
  for (const char* mode : {"am", "at", "ay"})
    write(alice_.root / ("shared-" + std::string(mode) + ".txt"), "one by alice\ntwo\nthree\n");
  const std::string alices =
      value_of(alice_, "p4_commit", {{"description", "Alice's edit"}, {"files", files}});
  EXPECT_NE(value_of(alice_, "p4_submit_change", {{"change", alices}})
                .get<std::string>()
                .find("Change " + alices + " submitted."),
            std::string::npos);

  EXPECT_EQ(error_of(bob_, "p4_submit_change", {{"change", bobs}}),
            "Out of date files must be resolved or reverted.\n"
            "Submit failed -- fix problems above then use 'p4 submit -c " +
                bobs + "'.");

  steps = as(bob_,
             {call("p4_resolve_list"), call("p4_sync", {{"scope", ""}}), call("p4_resolve_list")});
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].answer["value"], json::array()) << "nothing is scheduled before the sync";
  EXPECT_NE(steps[1].answer["value"].get<std::string>().find(
                depot("shared-am.txt") + "#2 - is opened and not being changed"),
            std::string::npos)
      << steps[1].answer;
  const json waiting = steps[2].answer["value"];
  ASSERT_EQ(waiting.size(), 3u) << waiting;
  // A real server names the file by its local path: the page resolves by clientFile then.
  std::map<std::string, std::string> local_of;
  for (const json& record : waiting) {
    EXPECT_FALSE(record.contains("depotFile")) << record;
    local_of[record["fromFile"]] = record["clientFile"];
  }

  // Accepting one side compares the two versions; only the merge shows its chunks.
  const struct {
    const char* mode;
    const char* compared;
    const char* how;
    const char* content;
  } cases[] = {
      {"am", " - merging ", " - merge from ", "one by alice\ntwo\nthree by bob\n"},
      {"at", " - vs ", " - copy from ", "one by alice\ntwo\nthree\n"},
      {"ay", " - vs ", " - ignored ", "one\ntwo\nthree by bob\n"},
  };
  for (const auto& c : cases) {
    const std::string name = "shared-" + std::string(c.mode) + ".txt";
    const std::string local = local_of[depot(name)];
    const std::string answer =
        value_of(bob_, "p4_resolve_file", {{"file", local}, {"mode", c.mode}});
    EXPECT_TRUE(answer.starts_with(local + c.compared + depot(name) + "#2\n")) << answer;
    EXPECT_TRUE(answer.ends_with("//bob-ws/" + name + c.how + depot(name))) << answer;
    EXPECT_EQ(answer.find("Diff chunks:") != std::string::npos, std::string(c.mode) == "am")
        << answer;
    EXPECT_EQ(read(bob_.root / name), c.content) << c.mode;
  }
  EXPECT_EQ(value_of(bob_, "p4_resolve_list"), json::array());

  // Alice's newer change went in first, so bob's older one takes a new number.
  const std::string submitted = value_of(bob_, "p4_submit_change", {{"change", bobs}});
  EXPECT_NE(submitted.find("Change " + bobs + " renamed change " +
                           std::to_string(std::stoi(alices) + 1) + " and submitted."),
            std::string::npos)
      << submitted;
}

TEST_F(WorkingCopy, GetLatestStopsAtAFileEditedWithoutOpeningIt) {
  write(alice_.root / "notes.txt", "one\n");
  submit_new_files(alice_, {"notes.txt"}, "Seed");
  value_of(bob_, "p4_sync", {{"scope", ""}});
  p4(alice_, {"edit", depot("notes.txt")});
  write(alice_.root / "notes.txt", "one\ntwo\n");
  p4(alice_, {"submit", "-d", "Alice's edit"});
  // Bob's editor made his copy writable and changed it without telling the server.
  const std::filesystem::path local = bob_.root / "notes.txt";
  write(local, "bob's unsaved work\n");

  const std::vector<Step> steps = as(bob_, {call("p4_sync", {{"scope", ""}})});
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].answer["error"], "Can't clobber writable file " + local.string());
  // The page's progress names the file the sync stopped at.
  std::vector<std::string> files;
  for (const json& event : steps[0].events)
    if (event["event"] == "p4-transfer") files.push_back(event["payload"].value("file", ""));
  EXPECT_NE(std::find(files.begin(), files.end(), "notes.txt"), files.end())
      << json(steps[0].events);
  const json& logged = steps[0].events.back()["payload"];
  EXPECT_EQ(logged["ok"], false);
  EXPECT_EQ(logged["err"], "Can't clobber writable file " + local.string());
  EXPECT_EQ(read(local), "bob's unsaved work\n");
}

}  // namespace
}  // namespace keep::testing_support
