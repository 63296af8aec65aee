// Editor detection: PATH first, then install places under a system root of the test's own.

#include <gtest/gtest.h>

#include "tools/commands.h"
#include "tools/editors.h"
#include "tools_fixture.h"

namespace keep::testing_support {
namespace {

// Runs editor detection against files the tests create themselves. place() builds candidates below
// a root handed to detect_editors, install_standin supplies those found through PATH, and the home
// folder under scratch() holds the Toolbox files. ids() reduces a fresh detection to its order of
// ids. The recursive file search and the list command are also called directly.
class Editors : public ToolsTest {
 protected:
  std::filesystem::path system_root() const { return scratch() / "root"; }

  std::filesystem::path place(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n";
    // The stream creates the file without execute permission; this adds it for the owner.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
  }

  std::vector<std::string> ids() const {
    std::vector<std::string> ids;
    for (const EditorInfo& editor : detect_editors(system_root())) ids.push_back(editor.id);
    return ids;
  }
};

TEST_F(Editors, NothingInstalledListsOnlyTheDefaultAsJson) {
  const std::string json = editors_json(detect_editors(system_root()));
  EXPECT_EQ(json, R"([{"id":"default","name":"System default","exe":"","args":[]}])");
}

TEST_F(Editors, FixedOrderFirstCandidateWinsAndKeysInDeclarationOrder) {
  install_standin("zed");
  install_standin("code");
  place(system_root() / "usr/share/code/code");  // PATH comes first
  place(system_root() / "opt/sublime_text/sublime_text");
  place(scratch() / "home/.local/share/JetBrains/Toolbox/scripts/clion");
  const std::vector<EditorInfo> editors = detect_editors(system_root());
  // VS Code has two candidates here but gives one entry: four editors plus the default make five.
  ASSERT_EQ(editors.size(), 5u);
  EXPECT_EQ(editors[0].exe, (scratch() / "standins/code").string());
  EXPECT_EQ(editors[1].exe,
            (scratch() / "home/.local/share/JetBrains/Toolbox/scripts/clion").string());
  EXPECT_EQ(editors[2].exe, (system_root() / "opt/sublime_text/sublime_text").string());
  EXPECT_EQ(editors[3].exe, (scratch() / "standins/zed").string());
  // The ordered parser keeps the keys as written; plain nlohmann::json would sort them and hide a
  // change of order.
  EXPECT_EQ(
      nlohmann::ordered_json::parse(editors_json(editors))[1].dump(),
      R"({"id":"clion","name":"JetBrains CLion","exe":")" + editors[1].exe + R"(","args":[]})");
  EXPECT_EQ(ids(), (std::vector<std::string>{"vscode", "clion", "sublime", "zed", "default"}));
}

TEST_F(Editors, JetBrainsSearchDepths) {
  // Two folder levels below /opt are searched, three are not; the Toolbox apps go five deep.
  place(system_root() / "opt/rider-2025.1/bin/rider.sh");
  place(system_root() / "opt/JetBrains/clion-2025.1/bin/clion.sh");
  // Reported as idea although the file name is in upper case.
  place(scratch() / "home/.local/share/JetBrains/Toolbox/apps/intellij-idea/ch-0/251/bin/IDEA.SH");
  EXPECT_EQ(ids(), (std::vector<std::string>{"rider", "idea", "default"}));
}

TEST_F(Editors, FindFileRecursiveSeesFilesBeforeSubfoldersAndSkipsFolders) {
  const auto top = scratch() / "search";
  place(top / "a/rider.sh");
  place(top / "rider.sh");
  std::filesystem::create_directories(top / "b/RIDER.SH");  // a folder of that name
  // a/rider.sh is within this depth too, and the case differs, yet the file directly in top wins.
  EXPECT_EQ(find_file_recursive(top, "Rider.sh", 2), (top / "rider.sh").string());
  std::filesystem::remove(top / "rider.sh");
  EXPECT_EQ(find_file_recursive(top, "rider.sh", 2), (top / "a/rider.sh").string());
  // Depth 1 covers only the files in top itself; depth 2 adds its direct subfolders.
  EXPECT_EQ(find_file_recursive(top, "rider.sh", 1), std::nullopt);
  EXPECT_EQ(find_file_recursive(top / "missing", "rider.sh", 3), std::nullopt);
}

TEST_F(Editors, ListEditorsCommandEndsWithDefault) {
  // No root is passed, so editors of the machine itself may be listed; only the last entry is
  // certain.
  const auto list = nlohmann::json::parse(answer_json(list_editors()));
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.back()["id"], "default");
}

}  // namespace
}  // namespace keep::testing_support
