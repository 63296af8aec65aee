/*
 * Checks how folder paths and search queries become p4 file patterns, and how the answers come
 * back. The pattern functions are tested alone with plain strings; the commands then run on the
 * connected state against scripted replies, with their arguments and events compared. The
 * commands, not the pattern functions, deal with blank queries and missing matches.
 */
#include "perforce/folders_search.h"

#include "connected_fixture.h"

namespace keep::testing_support {
namespace {

using FoldersSearch = ConnectedTest;

TEST(FolderAndSearchPatterns, InsertPathAndQueryUnchangedBehindTheirPrefix) {
  const struct {
    const char* path;
    const char* dirs;
  } folders[] = {
      {"", "//*"},
      {"//depot/game", "//depot/game/*"},
      {"//depot/game/", "//depot/game/*"},
      {"//depot/game\\", "//depot/game/*"},
      {"/", "/*"},
  };
  for (const auto& c : folders) EXPECT_EQ(dirs_pattern(c.path), c.dirs) << c.path;

  const struct {
    const char* query;
    const char* scope;
    const char* pattern;
  } searches[] = {
      {"Hero", "//depot/game", "//depot/game/...Hero*"},
      {"Hero", "//depot/game/", "//depot/game/...Hero*"},
      {"Hero", "", "//...Hero*"},
      {"*.uasset", "//depot", "//depot/...*.uasset*"},
      {"a b#2", " //depot ", " //depot /...a b#2*"},
  };
  for (const auto& c : searches)
    EXPECT_EQ(search_pattern(c.query, c.scope), c.pattern) << c.query << " in " << c.scope;
}

TEST_F(FoldersSearch, SearchTrimsTheQueryAndPassesThePatternAsOneArgument) {
  reply("files", prints(R"({"depotFile":"//depot/game/Hero one.uasset","rev":"3"})"
                        "\n"));
  EXPECT_EQ(answer_json(p4_search_files(state, " \tHero one\n", "//depot/game")),
            R"([{"depotFile":"//depot/game/Hero one.uasset","rev":"3"}])");
  ASSERT_EQ(runs().size(), 1u);
  EXPECT_EQ(own_args(0), (Args{"files", "-e", "-m", "200", "//depot/game/...Hero one*"}));
}

// U+3000 is a wide space and counts as blank too. The connection is checked before the query, so a
// blank query without one is still an error.
TEST_F(FoldersSearch, BlankQueryRunsNothingButStillNeedsAConnection) {
  EXPECT_EQ(answer_error(p4_search_files(disconnected, " \t", "")), "No active connection");
  EXPECT_EQ(answer_json(p4_search_files(state, " \t\u3000", "//depot")), "[]");
  EXPECT_TRUE(runs().empty());
  EXPECT_TRUE(events().empty());
}

// A search without matches ends with exit 1 in p4, so only the error text, compared without regard
// to case, tells it from a real failure.
TEST_F(FoldersSearch, NoSuchFileInAnyCaseIsAnEmptyListOtherErrorsStay) {
  const struct {
    const char* err;
    bool empty_list;
  } cases[] = {
      {"//depot/...Hero* - no such file(s).", true},
      {"//depot/...Hero* - No Such File(s).", true},
      {"Path '/elsewhere/...Hero*' is not under client's root '/ws'.", false},
  };
  for (const auto& c : cases) {
    handle().take();
    reply("files", prints("", c.err, 1));
    const CommandResult result = p4_search_files(state, "Hero", "");
    if (c.empty_list) {
      EXPECT_EQ(answer_json(result), "[]");
    } else {
      EXPECT_EQ(answer_error(result), c.err);
    }
    // The failed run is reported with its text either way.
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].payload["err"], c.err);
    EXPECT_EQ(events()[0].payload["ok"], false);
  }
}

TEST_F(FoldersSearch, DirsRunsTheFolderPattern) {
  reply("dirs", prints(R"({"dir":"//depot/game"})"
                       "\n"));
  EXPECT_EQ(answer_json(p4_dirs(state, "//depot/")), R"([{"dir":"//depot/game"}])");
  // The slash at the end of the given path is not doubled.
  EXPECT_EQ(own_args(0), (Args{"dirs", "//depot/*"}));
  EXPECT_EQ(answer_error(p4_dirs(disconnected, "")), "No active connection");
}

}  // namespace
}  // namespace keep::testing_support
