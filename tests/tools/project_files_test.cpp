// find_uproject and find_sln: the working folder and one level below it.

#include <gtest/gtest.h>

#include "tools/commands.h"
#include "tools_fixture.h"

namespace keep::testing_support {
namespace {

// Scripts one "where" answer for the folder Game. It serves each lookup until a test replaces it,
// so most tests only have to lay out files.
class ProjectFiles : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    std::filesystem::create_directories(workspace() / "Game");
    reply("where",
          prints(R"({"depotFile":"//depot/Game/...","path":")" + (workspace() / "Game").string() +
                 R"(/..."})"
                 "\n"));
  }
  // Takes either finder by pointer and decodes its JSON answer. An empty string means that nothing
  // was found, while a refusal has to be read with answer_error.
  std::string found(CommandResult (*command)(const AppState&, const std::string&),
                    const std::string& scope = "//depot/Game") {
    return nlohmann::json::parse(answer_json(command(state, scope))).get<std::string>();
  }
};

TEST_F(ProjectFiles, DirectMatchBeatsSubfolderAndCaseIsIgnored) {
  // Aaa sorts before GAME.SLN and its name matches in lower case, yet the file directly in the
  // folder must win.
  workspace_file("Game/Aaa/Other.sln");
  workspace_file("Game/GAME.SLN");
  workspace_file("Game/Plugins/Tools/Tools.uproject");
  EXPECT_EQ(found(find_sln), (workspace() / "Game/GAME.SLN").string());
  EXPECT_EQ(found(find_uproject), "");  // two levels down
  // One level down is near enough, and only the last extension counts: "Game.Backup.uproject" is
  // still a project.
  workspace_file("Game/Sub/Game.Backup.uproject");
  EXPECT_EQ(found(find_uproject), (workspace() / "Game/Sub/Game.Backup.uproject").string());
  EXPECT_EQ(runs().back().args.back(), "//depot/Game/...");
}

TEST_F(ProjectFiles, NamesThatDoNotCarryTheExtension) {
  // A name that is nothing but ".uproject" has no stem, so it counts as a hidden file without an
  // extension.
  workspace_file("Game/.uproject");
  workspace_file("Game/Game.slnx");
  workspace_file("Game/Game.sln.bak");
  workspace_file("Game/uproject");
  EXPECT_EQ(found(find_uproject), "");
  EXPECT_EQ(found(find_sln), "");
  // Only the name is looked at: a folder called Folder.sln is found as well.
  std::filesystem::create_directories(workspace() / "Game/Folder.sln");
  EXPECT_EQ(found(find_sln), (workspace() / "Game/Folder.sln").string());
}

TEST_F(ProjectFiles, NoLocalFolderAnswersEmpty) {
  // An empty scope is answered before p4 is run at all.
  EXPECT_EQ(found(find_uproject, ""), "");
  EXPECT_TRUE(runs().empty());
  reply("where", prints("", "//depot/Else/... - file(s) not in client view.\n", 1));
  EXPECT_EQ(found(find_uproject, "//depot/Else"), "");
  // Here the mapping succeeds but the folder is not on disk, which also counts as nothing found.
  reply("where",
        prints(R"({"depotFile":"//depot/Gone/...","path":")" + (workspace() / "Gone").string() +
               R"(/..."})"
               "\n"));
  EXPECT_EQ(found(find_sln, "//depot/Gone"), "");
  state.replace({});
  EXPECT_EQ(answer_error(find_sln(state, "//depot/Game")), "No active connection");
}

}  // namespace
}  // namespace keep::testing_support
