/*
 * Checks three path helpers: one builds a depot wildcard from a scope, one asks p4 where a depot
 * folder lies on disk, and one decides whether a local path is inside the workspace. The first is
 * plain text work. The second runs against a scripted fake p4, so both the question it sends and
 * its reading of the answer are compared. The third needs no p4 and works on a real folder tree
 * with symbolic links.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/paths.h"
#include "fake_p4_on_path.h"
#include "recording_app_handle.h"

namespace keep {
namespace {

namespace fs = std::filesystem;
using test_support::FakeP4;

TEST(DepotWildcard, RemovesTrailingSeparatorsAndAppendsTheWildcard) {
  // An empty scope means the whole depot and gives "//...". A scope of separators only is another
  // case: "//" is stripped to nothing and then gets "/...". A blank is neither empty nor trimmed.
  const struct {
    const char* scope;
    const char* wildcard;
  } cases[] = {
      {"", "//..."},
      {"//depot/game", "//depot/game/..."},
      {"//depot/game/", "//depot/game/..."},
      {"//depot/game\\", "//depot/game/..."},
      {"//depot/game/\\//", "//depot/game/..."},
      {"//", "/..."},
      {" ", " /..."},
  };
  for (const auto& c : cases) EXPECT_EQ(depot_wildcard(c.scope), c.wildcard) << c.scope;
}

class DepotToLocalDir : public ::testing::Test {
 protected:
  // No test here reads the events; each just starts with a new handle.
  void SetUp() override { test_support::fresh_recording_app_handle(); }
  FakeP4 fake_p4;
  P4Connection connection{"host:1666", "ann", "ws", "/ws"};
};

TEST_F(DepotToLocalDir, AsksWhereAndStripsTheWildcardOfItsAnswer) {
  // Trailing dots and separators are removed before the wildcard is added, so "//depot/game/..."
  // is not given a second one. From the answer a single wildcard goes with its separator:
  // "/ws/v1.../..." keeps the dots of "v1...". For "/..." the root "/" must remain, not an empty
  // text.
  const struct {
    const char* depot;
    const char* where_argument;
    const char* local_path;
    const char* folder;
  } cases[] = {
      {"//depot/game", "//depot/game/...", "/ws/game/...", "/ws/game"},
      {"//depot/game/./", "//depot/game/...", "/ws/game/...", "/ws/game"},
      {"//depot/game/...", "//depot/game/...", "/ws/game/...", "/ws/game"},
      // Dots that belong to a folder name stay.
      {"//depot/v1.2", "//depot/v1.2/...", "/ws/v1.../...", "/ws/v1..."},
      {"//depot/all", "//depot/all/...", "/...", "/"},
      {"//depot/win", "//depot/win/...", "C:\\ws\\win\\...", "C:\\ws\\win"},
  };
  for (const auto& c : cases) {
    // dump() quotes the path and doubles its backslashes; pasted in as it is, the Windows path
    // would make the record invalid JSON.
    fake_p4.script({std::string("stdout {\"depotFile\":\"x\",\"path\":") +
                    nlohmann::json(c.local_path).dump() + "}"});
    EXPECT_EQ(depot_to_local_dir(connection, c.depot), std::optional<std::string>(c.folder))
        << c.depot;
    // The last run is the one this case started.
    EXPECT_EQ(fake_p4.runs().back()["argv"],
              nlohmann::json({"p4", "-p", "host:1666", "-u", "ann", "-c", "ws", "-ztag", "-Mj",
                              "where", c.where_argument}));
  }
}

TEST_F(DepotToLocalDir, GivesNothingWhenThereIsNoAnswer) {
  // An empty folder is answered without starting p4 at all, as the empty list of runs shows.
  EXPECT_EQ(depot_to_local_dir(connection, ""), std::nullopt);
  EXPECT_TRUE(fake_p4.runs().empty());

  for (
      const std::vector<std::string>& script : std::vector<std::vector<std::string>>{
          {"stderr //depot/x/... - file(s) not in client view.", "exit 1"},
          {R"(stdout {"data":"//depot/x/... - file(s) not in client view.\n","generic":17,"severity":2})"},
          {R"(stdout {"depotFile":"//depot/x/...","path":5})"},
          {R"(stdout {"code":"error","data":"Client unknown"})"}}) {
    fake_p4.script(script);
    EXPECT_EQ(depot_to_local_dir(connection, "//depot/x"), std::nullopt) << script.front();
  }
}

class EnsureInWorkspace : public ::testing::Test {
 protected:
  void SetUp() override {
    top = temp.path();
    fs::create_directories(top / "ws" / "sub");
    // The name begins with "ws" on purpose: a plain text comparison would take ".../ws2/other.txt"
    // to be inside ".../ws".
    fs::create_directories(top / "ws2");
    std::ofstream(top / "ws" / "sub" / "file.txt") << "x";
    std::ofstream(top / "ws2" / "other.txt") << "x";
    // Links in three directions: from inside to outside, to the root itself, and from outside to a
    // file inside. Together they show that targets count, not spellings.
    fs::create_directory_symlink(top / "ws2", top / "ws" / "link-out");
    fs::create_directory_symlink(top / "ws", top / "link-to-ws");
    fs::create_symlink(top / "ws" / "sub" / "file.txt", top / "ws2" / "link-in.txt");
    // The temporary folder may itself be reached through a link. Accepted paths come back in
    // canonical form, so the expected texts must start from it too.
    top = fs::canonical(top);
  }

  // Folds both results into one text. The "ok " in front keeps an accepted path from being
  // mistaken for an error message.
  std::string error_of(const std::string& root, const std::string& path) {
    auto result = ensure_in_workspace(P4Connection{"host:1666", "ann", "ws", root}, path);
    return result ? "ok " + result.value().string() : result.error();
  }

  const test_support::TempFolder temp;
  fs::path top;  // canonical form of the folder
};

// The root itself counts as inside, and neither a slash after the root nor a ".." that stays
// within it changes the answer.
TEST_F(EnsureInWorkspace, AcceptsPathsThatReallyLieInsideAndGivesTheCanonicalPath) {
  const std::string root = (top / "ws").string();
  const std::string inside = (top / "ws" / "sub" / "file.txt").string();
  EXPECT_EQ(error_of(root, inside), "ok " + inside);
  EXPECT_EQ(error_of(root, root), "ok " + root);
  EXPECT_EQ(error_of(root + "/", (top / "ws" / "sub" / ".." / "sub" / "file.txt").string()),
            "ok " + inside);
  // A link outside the root that points inside is judged by its target.
  EXPECT_EQ(error_of(root, (top / "ws2" / "link-in.txt").string()), "ok " + inside);
  // A root reached through a link.
  EXPECT_EQ(error_of((top / "link-to-ws").string(), inside), "ok " + inside);
}

TEST_F(EnsureInWorkspace, RefusesWithTheFirstFailingCheck) {
  const std::string root = (top / "ws").string();
  // The path is missing as well, so this message shows that the root is checked first.
  EXPECT_EQ(error_of("", "/does/not/exist"), "No workspace root known for this connection");
  EXPECT_EQ(error_of((top / "gone").string(), root),
            "Workspace root not accessible: No such file or directory (os error 2)");
  // The place is inside the workspace, but the file must exist, because a missing path cannot be
  // resolved to its canonical form.
  EXPECT_EQ(error_of(root, (top / "ws" / "new.txt").string()),
            "File not found: No such file or directory (os error 2)");
  EXPECT_EQ(error_of(root, (top / "ws2" / "other.txt").string()), "Path is outside the workspace");
  EXPECT_EQ(error_of(root, (top / "ws" / ".." / "ws2" / "other.txt").string()),
            "Path is outside the workspace");
  // By its spelling this path is inside; it is refused because link-out leads to ws2.
  EXPECT_EQ(error_of(root, (top / "ws" / "link-out" / "other.txt").string()),
            "Path is outside the workspace");
  // The parent of the root is outside too: containment holds in one direction only.
  EXPECT_EQ(error_of(root, top.string()), "Path is outside the workspace");
}

}  // namespace
}  // namespace keep
