// open_in_editor, open_in_explorer and launch_file: the programs they start and their refusals.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tools/commands.h"
#include "tools_fixture.h"

namespace keep::testing_support {
namespace {

using Call = std::vector<std::string>;

class Opening : public ToolsTest {
 protected:
  void SetUp() override {
    // The base has to run first: it creates the folder that install_standin puts its links in and
    // places that folder on PATH.
    ToolsTest::SetUp();
    install_standin("xdg-open");
    install_standin("dbus-send");
  }

  // A program first on PATH that cannot be started.
  void break_program(const std::string& name) {
    const auto path = scratch() / "standins" / name;
    std::filesystem::remove(path);
    // With neither a "#!" line nor a known binary header, the kernel refuses to run it with
    // ENOEXEC, the "os error 8" that the tests expect. The temporary stream closes at the end of
    // this statement, so the file is complete and no longer open for writing when it is started.
    std::ofstream(path) << "\x7f"
                           "not a program";
    // Without the execute bit the start would fail with a permission error instead of the format
    // error.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
};

// The name holds spaces, an ampersand and parentheses, which a shell would split or interpret.
// Arriving as one unchanged argument shows that the path is passed on without unquoted shell
// parsing.
TEST_F(Opening, EditorGetsTheLocalPathAsItsOnlyArgument) {
  install_standin("code");
  const auto file = workspace_file("Game/Source/A & B (copy).cpp");
  where_gives("//depot/Game/Source/A & B (copy).cpp", file.string());
  EXPECT_EQ(answer_json(open_in_editor(state, "//depot/Game/Source/A & B (copy).cpp", "vscode")),
            "null");
  // The started program writes this record itself, possibly after the command has answered, hence
  // the wait for one call.
  EXPECT_EQ(calls(1), (std::vector<Call>{{"code", file.string()}}));
  EXPECT_EQ(runs()[0].args.back(), "//depot/Game/Source/A & B (copy).cpp");
}

// Editor names are matched exactly: "VSCode" differs from "vscode" only in its capitals and still
// falls back to xdg-open.
TEST_F(Opening, DefaultAndUnknownEditorsUseTheDesktopsProgram) {
  const auto file = workspace_file("Game/Notes (draft).txt");
  where_gives("//depot/Game/Notes (draft).txt", file.string());
  EXPECT_EQ(answer_json(open_in_editor(state, "//depot/Game/Notes (draft).txt", "default")),
            "null");
  EXPECT_EQ(answer_json(open_in_editor(state, "//depot/Game/Notes (draft).txt", "VSCode")), "null");
  // Records pile up within a test, so the second wait is for two calls in total, not for one more.
  EXPECT_EQ(calls(2),
            (std::vector<Call>{{"xdg-open", file.string()}, {"xdg-open", file.string()}}));
}

TEST_F(Opening, EditorRefusals) {
  // The path is mapped but the file is never created, which tells "not synced" apart from "not
  // mapped".
  where_gives("//depot/Game/a.cpp", (workspace() / "Game/a.cpp").string());
  EXPECT_EQ(answer_error(open_in_editor(state, "//depot/Game/a.cpp", "default")),
            "File is not on disk yet (not synced): " + (workspace() / "Game/a.cpp").string());
  // A successful answer whose record has no "path" field leaves nothing to open.
  reply("where", prints(R"({"depotFile":"//depot/Game/a.cpp"})"
                        "\n"));
  EXPECT_EQ(answer_error(open_in_editor(state, "//depot/Game/a.cpp", "default")),
            "Could not resolve the file path");

  // Start failures, with the system's text.
  const auto file = workspace_file("Game/b.cpp");
  where_gives("//depot/Game/b.cpp", file.string());
  break_program("code");
  EXPECT_EQ(answer_error(open_in_editor(state, "//depot/Game/b.cpp", "vscode")),
            "Could not open in VS Code: Exec format error (os error 8)");
  break_program("xdg-open");
  EXPECT_EQ(answer_error(open_in_editor(state, "//depot/Game/b.cpp", "default")),
            "Could not launch: Exec format error (os error 8)");
  // An empty state stands for no connection. It comes last because the test does not connect
  // again.
  state.replace({});
  EXPECT_EQ(answer_error(open_in_editor(state, "//depot/Game/b.cpp", "default")),
            "No active connection");
  // No count is given, so this looks once without waiting. xdg-open could still record during the
  // first two refusals, so an empty list shows that they started nothing.
  EXPECT_TRUE(calls().empty());
}

TEST_F(Opening, ExplorerOpensFoldersAndShowsFilesSelected) {
  const auto file = workspace_file("Game/Content/Rock, big.uasset");
  EXPECT_EQ(answer_json(open_in_explorer(state, file.parent_path().string())), "null");
  calls(1);  // xdg-open is not waited for
  EXPECT_EQ(answer_json(open_in_explorer(state, file.string())), "null");
  const std::vector<Call> made = calls(2);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0], (Call{"xdg-open", file.parent_path().string()}));
  // dbus-send separates array elements at commas, so the comma in "Rock, big.uasset" has to be
  // sent as %2C or the one URI would become two. The space becomes %20. The closing "string:" is
  // an empty second argument to ShowItems.
  EXPECT_EQ(made[1],
            (Call{"dbus-send", "--session", "--print-reply", "--reply-timeout=5000",
                  "--dest=org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                  "org.freedesktop.FileManager1.ShowItems",
                  "array:string:file://" + file.parent_path().string() + "/Rock%2C%20big.uasset",
                  "string:"}));
  EXPECT_TRUE(runs().empty());  // local paths need no p4, nor a connection
}

TEST_F(Opening, ExplorerOpensTheFolderWhenNoFileManagerAnswers) {
  environment.set("STANDIN_FAILING", "dbus-send");
  const auto file = workspace_file("Game/a.txt");
  state.replace({});
  EXPECT_EQ(answer_json(open_in_explorer(state, file.string())), "null");
  // Two calls are awaited because the failed dbus-send is recorded as well; the last one is the
  // fallback, which gets the folder and not the file.
  EXPECT_EQ(calls(2).back(), (Call{"xdg-open", file.parent_path().string()}));
}

TEST_F(Opening, ExplorerMapsDepotFoldersThroughWhere) {
  std::filesystem::create_directories(workspace() / "game");
  // p4 maps a folder through its "/..." wildcard, so the local path comes back with the same
  // ending, which must be gone before the folder is opened.
  reply("where",
        prints(R"({"depotFile":"//depot/game/...","path":")" + (workspace() / "game").string() +
               R"(/..."})"
               "\n"));
  EXPECT_EQ(answer_json(open_in_explorer(state, "//depot/game/")), "null");
  // The slash at the end of "//depot/game/" is not doubled when the wildcard is added.
  EXPECT_EQ(runs()[0].args.back(), "//depot/game/...");
  EXPECT_EQ(calls(1), (std::vector<Call>{{"xdg-open", (workspace() / "game").string()}}));
}

// "link/.." is the parent of the link's target; opening the folder that holds the link instead
// would show another folder than the one checked.
TEST_F(Opening, ExplorerOpensTheResolvedPathOfALinkFollowedByDotDot) {
  std::filesystem::create_directories(workspace() / "real/inner");
  std::filesystem::create_directories(workspace() / "links");
  std::filesystem::create_directory_symlink(workspace() / "real/inner", workspace() / "links/in");
  EXPECT_EQ(answer_json(open_in_explorer(state, (workspace() / "links/in/..").string())), "null");
  // links/in leads to real/inner, so its ".." is real. Cancelling "in/.." as text would have given
  // links.
  EXPECT_EQ(calls(1), (std::vector<Call>{{"xdg-open", (workspace() / "real").string()}}));
}

TEST_F(Opening, ExplorerRefusals) {
  EXPECT_EQ(answer_error(open_in_explorer(state, (workspace() / "nothing").string())),
            "Path not synced to disk yet: " + (workspace() / "nothing").string());
  // An empty answer with exit code 0 gets the tool's own message; the failing run below passes on
  // p4's text without its line end.
  reply("where", prints(""));
  EXPECT_EQ(answer_error(open_in_explorer(state, "//depot/game")),
            "Could not resolve the local path");
  reply("where", prints("", "//depot/game/... - file(s) not in client view.\n", 1));
  EXPECT_EQ(answer_error(open_in_explorer(state, "//depot/game")),
            "//depot/game/... - file(s) not in client view.");
  break_program("xdg-open");
  EXPECT_EQ(answer_error(open_in_explorer(state, workspace().string())),
            "Could not open Explorer: Exec format error (os error 8)");
  state.replace({});
  // Only the depot path is refused for want of a connection; local paths open without one.
  EXPECT_EQ(answer_error(open_in_explorer(state, "//depot/game")), "No active connection");
}

TEST_F(Opening, ProgramsStartedForTheUserAreReapedOnceTheyEnd) {
  environment.set("STANDIN_PIDS", (scratch() / "pids").string());
  const auto project = workspace_file("Game/Game.uproject", "{}");
  ASSERT_EQ(answer_json(launch_file(state, project.string())), "null");
  // Waits until the program has run; before that the pids file may not exist yet.
  calls(1);
  const std::string pid =
      read_file(scratch() / "pids").substr(0, read_file(scratch() / "pids").find('\n'));
  ASSERT_FALSE(pid.empty());
  // Not even a zombie stays once the program has ended: nobody waits for it but our reaper.
  for (int i = 0; i < 500 && std::filesystem::exists("/proc/" + pid); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // An ended process keeps its /proc entry until it is waited for, so a vanished entry proves the
  // reaping. The loop above allows 500 times 20 ms, about 10 s.
  EXPECT_FALSE(std::filesystem::exists("/proc/" + pid));
}

TEST_F(Opening, LaunchFileOpensTheCheckedPathOnly) {
  const auto project = workspace_file("Game/Game (5.3).uproject", "{}");
  EXPECT_EQ(answer_json(launch_file(state, project.string())), "null");
  EXPECT_EQ(calls(1), (std::vector<Call>{{"xdg-open", project.string()}}));

  const auto outside = scratch() / "outside.uproject";
  std::ofstream(outside) << "{}";
  // The link's own path lies inside the workspace and only its target is outside, so the check has
  // to follow links.
  std::filesystem::create_symlink(outside, workspace() / "link.uproject");
  EXPECT_EQ(answer_error(launch_file(state, outside.string())), "Path is outside the workspace");
  EXPECT_EQ(answer_error(launch_file(state, (workspace() / "link.uproject").string())),
            "Path is outside the workspace");
  EXPECT_EQ(answer_error(launch_file(state, (workspace() / "gone.uproject").string())),
            "File not found: No such file or directory (os error 2)");
  EXPECT_EQ(calls().size(), 1u);  // nothing more was started
}

}  // namespace
}  // namespace keep::testing_support
