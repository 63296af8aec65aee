// The pure rules of the working-copy commands, as tables of cases.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/p4_record.h"
#include "core/paths.h"
#include "perforce/description.h"
#include "perforce/reconcile.h"
#include "perforce/resolve.h"
#include "perforce/submit.h"
#include "temp_folder.h"

namespace keep {
namespace {

TEST(ReconcileTarget, DepotPathsAreFoldersAndLocalPathsOnlyWhenTheyNameOne) {
  const test_support::TempFolder scratch;
  const std::string folder = (scratch.path() / "Content").string();
  // Local paths are judged by what is on disk, so the folders and files must exist before the
  // table is run.
  std::filesystem::create_directories(folder);
  const std::string file = (scratch.path() / "Hero.uasset").string();
  std::ofstream(file) << "x";
  // Names holding wildcard characters: escaped, and forced so that a new one is not skipped.
  const std::string odd_folder = (scratch.path() / "Art@2").string();
  std::filesystem::create_directories(odd_folder);
  const std::string odd_file = (scratch.path() / "m#1%*.txt").string();
  std::ofstream(odd_file) << "x";
  // A target that needs escaping is escaped as a whole path, including the scratch folder's part,
  // so the expected values take their root through the same function.
  const std::string escaped_root = escape_wildcard_characters(scratch.path().string());
  // "m#1%*.txt" becomes "m%231%25%2A.txt": the "%" of the name is escaped as well, but those the
  // escaping brings in are not escaped again. A name with no such characters stays as it is and is
  // not forced.
  const struct {
    std::string path;
    std::string target;
    bool force;
  } cases[] = {
      {"//depot/game/...", "//depot/game/...", false},
      {"//depot/game", "//depot/game/...", false},
      {"//depot/game//", "//depot/game/...", false},
      {"//depot/game/Hero.uasset", "//depot/game/Hero.uasset/...", false},
      {"//depot/game\\", "//depot/game\\/...", false},    // only "/" is dropped from a depot path
      {"//depot/m@1.txt", "//depot/m@1.txt/...", false},  // depot syntax is the page's own
      {folder, folder + "/...", false},
      {folder + "/", folder + "/...", false},
      {folder + "\\", folder + "\\", false},  // not a folder with its backslash on Linux: unchanged
      {file, file, false},
      {file + ".missing", file + ".missing", false},
      {odd_folder + "/", escaped_root + "/Art%402/...", true},
      {odd_file, escaped_root + "/m%231%25%2A.txt", true},
      {odd_file + "@2", odd_file + "@2", false},  // no such file: p4 judges it
      {"", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(reconcile_target(c.path), (ReconcileTarget{c.target, c.force})) << c.path;
}

TEST(ResolveFlag, OnlyTheExactWordsChooseYoursOrTheirs) {
  // Case and surrounding blanks are not tidied up, so a near miss such as "AY" or "at " falls back
  // to the merge instead of discarding one side's work.
  const struct {
    const char* mode;
    const char* flag;
  } cases[] = {{"ay", "-ay"}, {"at", "-at"},  {"am", "-am"},  {"", "-am"},
               {"AY", "-am"}, {" ay", "-am"}, {"at ", "-am"}, {"theirs", "-am"}};
  for (const auto& c : cases) EXPECT_EQ(resolve_flag(c.mode), c.flag) << "'" << c.mode << "'";
}

TEST(ResolveList, OnlyErrorsSayingNoFileMeanNothingToResolve) {
  // The accepted texts all hold "no file" in some letter case. "no such file(s)" has a word in
  // between and "nofile" lacks the blank, so both remain real errors.
  EXPECT_TRUE(says_no_file("No file(s) to resolve."));
  EXPECT_TRUE(says_no_file("//depot/x - NO FILE(S) to resolve."));
  EXPECT_TRUE(says_no_file("no files"));
  EXPECT_FALSE(says_no_file("//depot/x - no such file(s)."));
  EXPECT_FALSE(says_no_file("Failed to start p4: program not found"));
  EXPECT_FALSE(says_no_file("nofile"));
}

TEST(ChangeFormRewrite, ReplacesTheFirstDescriptionAndKeepsEverythingElse) {
  // The form mixes traps for a loose search: a lower-case field, an indented one, a value that
  // goes on after an empty line, and a second Description. It also ends without a line end, which
  // the result gains.
  const std::string form =
      "# A Perforce Change Specification.\r\n"
      "description: lower case is not the field\r\n"
      " Description: neither is an indented one\r\n"
      "Change:\t12\r\n"
      "\r\n"
      "Description: text on the field line\r\n"
      "\told line\r\n"
      "\r\n"
      "\tafter an empty line\r\n"
      "\r\n"
      "Files:\r\n"
      "\t//depot/a.txt\t# edit\r\n"
      "Description: a second one stays";
  // In the first case the blanks around the whole text go, and "\r\n" and a lone "\r" each end a
  // line. That gives four lines, each behind a tab, and the two blanks before "indented" survive.
  // A blank description leaves the field with no value lines at all.
  const struct {
    const char* name;
    std::string description;
    std::string value_lines;
  } cases[] = {
      {"lines trimmed as a whole", "\n\n  first\r\n\r\n  indented\rlast  \n\n",
       "\tfirst\n\t\n\t  indented\n\tlast\n"},
      {"one line", "Fix the build", "\tFix the build\n"},
      {"blank", " \r\n\t ", ""},
  };
  // The old value goes up to the next field, including the empty lines inside and after it, so
  // "Files:" follows the new lines directly.
  for (const auto& c : cases) {
    EXPECT_EQ(rewrite_change_form(form, c.description),
              "# A Perforce Change Specification.\n"
              "description: lower case is not the field\n"
              " Description: neither is an indented one\n"
              "Change:\t12\n"
              "\n"
              "Description:\n" +
                  c.value_lines +
                  "Files:\n"
                  "\t//depot/a.txt\t# edit\n"
                  "Description: a second one stays\n")
        << c.name;
  }
  // Without a Description field only the line ends change.
  EXPECT_EQ(rewrite_change_form("Change:\tnew\r\nStatus:\tnew", "x"),
            "Change:\tnew\nStatus:\tnew\n");
}

std::vector<P4Record> opened(const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<P4Record> records;
  for (const auto& [depot_file, change] : files) {
    // The names are pasted into the JSON text unescaped, so they must not hold quotes or
    // backslashes.
    records.push_back(
        *P4Record::parse(R"({"depotFile":")" + depot_file + R"(","change":")" + change + R"("})"));
  }
  return records;
}

TEST(SubmitRoad, TheDefaultChangelistOnlyWhenTheFilesAreExactlyItsFiles) {
  // Three files are open but only two are in the default changelist. The cases with three names
  // therefore catch a rule that merely counts: the duplicate still names exactly those two files,
  // while "//d/c" belongs to changelist 7 and "//d/x" is not open.
  const auto records = opened({{"//d/a", "default"}, {"//d/b", "default"}, {"//d/c", "7"}});
  const struct {
    const char* name;
    std::vector<std::string> files;
    bool default_road;
  } cases[] = {
      {"exactly the default files", {"//d/b", "//d/a"}, true},
      {"the same with a duplicate", {"//d/a", "//d/b", "//d/a"}, true},
      {"part of them", {"//d/a"}, false},
      {"as many as are open, one in a numbered changelist", {"//d/a", "//d/b", "//d/c"}, false},
      {"as many as are open, one not open", {"//d/a", "//d/x", "//d/y"}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(names_the_default_changelist(c.files, records), c.default_road) << c.name;
  }
}

}  // namespace
}  // namespace keep
