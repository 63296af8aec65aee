// uasset_thumbnail: workspace files read in pieces and safely, revisions printed by p4, and the
// size limit.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "tools/commands.h"
#include "tools_fixture.h"

namespace keep::testing_support {
namespace {

// 400 MiB is 419430400 bytes, the number that RevisionSizeRule spells out as text. It has to equal
// the limit the command applies, since the tests probe exactly this size and one byte more.
constexpr std::uint64_t kLimit = 400ull * 1024 * 1024;
const std::string kPng = read_file(THUMBNAIL_FIXTURES "/thumb.png");
const std::string kJpeg = read_file(THUMBNAIL_FIXTURES "/thumb.jpg");

// Puts other bytes on both sides of the image, so a result equal to the bare image shows that both
// its start and its end were found.
std::string package_with(const std::string& png) {
  return "\xC1\x83\x2A\x9E header " + png + " export data";
}

// A sparse file of `size` bytes ending in `tail`: large without using the disk.
std::filesystem::path sparse_file(const std::filesystem::path& path, std::uint64_t size,
                                  const std::string& tail) {
  { std::ofstream file(path, std::ios::binary); }
  // Extends the empty file to size minus tail, leaving a hole that reads as zeros; appending the
  // tail then gives exactly `size` bytes. The tail must not be longer than `size`, or the unsigned
  // subtraction wraps around.
  EXPECT_EQ(truncate(path.c_str(), static_cast<off_t>(size - tail.size())), 0);
  std::ofstream(path, std::ios::binary | std::ios::app) << tail;
  return path;
}

class Thumbnail : public ToolsTest {};

TEST_F(Thumbnail, WorkspaceFileGivesItsLongestPngAndReportsWhere) {
  const auto file = workspace_file("Game/Content/Chair.uasset", package_with(kPng));
  where_gives("//depot/Game/Content/Chair.uasset", file.string());

  const CommandResult result = uasset_thumbnail(state, "//depot/Game/Content/Chair.uasset", false);
  // The image comes back as raw bytes, not as JSON. The body is printed on failure because it then
  // holds the error text.
  ASSERT_EQ(result.kind, CommandResult::Kind::bytes) << result.body;
  EXPECT_EQ(result.body, kPng);
  // One run means that p4 only mapped the path; the content was read from disk without a "print".
  ASSERT_EQ(runs().size(), 1u);
  EXPECT_EQ(runs()[0].args.back(), "//depot/Game/Content/Chair.uasset");
  EXPECT_EQ(events().size(), 1u);  // the p4-log of "where"
}

TEST_F(Thumbnail, SizeLimitOfWorkspaceFiles) {
  // Exactly the limit is read, with its image at the very end; one byte more is refused unread.
  where_gives("//depot/big.uasset", sparse_file(workspace() / "at-limit", kLimit, kPng).string());
  const CommandResult at_limit = uasset_thumbnail(state, "//depot/big.uasset", false);
  EXPECT_EQ(at_limit.body, kPng);

  // The same depot path now maps to a file one byte longer, 419430401, so the size alone decides
  // the refusal.
  where_gives("//depot/big.uasset", sparse_file(workspace() / "over", kLimit + 1, kPng).string());
  EXPECT_EQ(answer_error(uasset_thumbnail(state, "//depot/big.uasset", false)),
            "Asset too large for a thumbnail");
}

TEST_F(Thumbnail, WorkspaceFileGivesItsJpeg) {
  where_gives("//depot/Rock.uasset", workspace_file("Rock.uasset", package_with(kJpeg)).string());
  EXPECT_EQ(uasset_thumbnail(state, "//depot/Rock.uasset", false).body, kJpeg);
}

// Files the depot names are read only when they are regular files inside the workspace: a FIFO
// would block the worker, a link could show any file of the user, /dev/zero never ends.
TEST_F(Thumbnail, OnlyRegularFilesInsideTheWorkspaceAreRead) {
  const auto fifo = workspace() / "fifo.uasset";
  // Nobody opens the other end, so a plain blocking open for reading would hang this test rather
  // than fail it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto outside = scratch() / "secret.uasset";
  std::ofstream(outside, std::ios::binary) << package_with(kPng);
  std::filesystem::create_symlink(outside, workspace() / "link-out.uasset");
  std::filesystem::create_symlink("/dev/zero", workspace() / "zero.uasset");
  // Links as such are allowed: this one ends at a regular file inside the workspace and its image
  // is returned below.
  std::filesystem::create_symlink(workspace_file("inside.uasset", package_with(kPng)),
                                  workspace() / "link-in.uasset");
  // zero.uasset is neither inside the workspace nor a regular file. The expected text shows that
  // the place is reported before the kind.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"fifo.uasset", "Could not read file: Not a regular file"},
      {"link-out.uasset", "Could not read file: Path is outside the workspace"},
      {"zero.uasset", "Could not read file: Path is outside the workspace"},
  };
  for (const auto& [name, error] : cases) {
    where_gives("//depot/" + name, (workspace() / name).string());
    EXPECT_EQ(answer_error(uasset_thumbnail(state, "//depot/" + name, false)), error) << name;
  }
  where_gives("//depot/link-in.uasset", (workspace() / "link-in.uasset").string());
  EXPECT_EQ(uasset_thumbnail(state, "//depot/link-in.uasset", false).body, kPng);
}

TEST_F(Thumbnail, WorkspaceRefusals) {
  where_gives("//depot/plain.uasset", workspace_file("plain.uasset", "no image here").string());
  EXPECT_EQ(answer_error(uasset_thumbnail(state, "//depot/plain.uasset", false)),
            "No embedded thumbnail");

  // A folder gets the same refusal as the FIFO, since anything but a regular file is turned away.
  std::filesystem::create_directories(workspace() / "folder.uasset");
  where_gives("//depot/folder.uasset", (workspace() / "folder.uasset").string());
  EXPECT_EQ(answer_error(uasset_thumbnail(state, "//depot/folder.uasset", false)),
            "Could not read file: Not a regular file");

  // The path is mapped but nothing exists there, so the system's reason appears inside the read
  // error.
  where_gives("//depot/gone.uasset", (workspace() / "gone.uasset").string());
  EXPECT_EQ(answer_error(uasset_thumbnail(state, "//depot/gone.uasset", false)),
            "Could not read file: File not found: No such file or directory (os error 2)");

  // Exit code 0 with no record gives the tool's own message, while the failing run after it gives
  // p4's.
  reply("where", prints(""));
  EXPECT_EQ(answer_error(uasset_thumbnail(state, "//depot/x.uasset", false)),
            "Could not resolve the file path");

  reply("where", prints("", "//depot/x.uasset - file(s) not in client view.\n", 1));
  EXPECT_EQ(answer_error(uasset_thumbnail(state, "//depot/x.uasset", false)),
            "//depot/x.uasset - file(s) not in client view.");

  // Comes last, since the connection is not set up again in this test.
  state.replace({});
  EXPECT_EQ(answer_error(uasset_thumbnail(state, "//depot/x.uasset", false)),
            "No active connection");
}

TEST_F(Thumbnail, RevisionIsPrintedInTextModeWithoutALogEvent) {
  // The size is asked for first, so a revision known to be too large need not be printed.
  reply("sizes", prints(R"({"depotFile":"//depot/a.uasset","fileSize":"120","rev":"3"})"
                        "\n"));
  reply("print", prints(package_with(kPng)));

  const CommandResult result = uasset_thumbnail(state, "//depot/a.uasset#3", true);
  ASSERT_EQ(result.kind, CommandResult::Kind::bytes) << result.body;
  EXPECT_EQ(result.body, kPng);
  ASSERT_EQ(runs().size(), 2u);
  // The arguments carry no option for JSON or tagged output, which would wrap the content. -q
  // keeps p4's header line out of the bytes.
  EXPECT_EQ(runs()[1].args,
            (std::vector<std::string>{"-p", "depot:1666", "-u", "ada", "-c", "ada-ws", "print",
                                      "-q", "//depot/a.uasset#3"}));
  ASSERT_EQ(events().size(), 1u);  // "sizes" only
  EXPECT_EQ(events()[0].payload["cmd"], "p4 sizes //depot/a.uasset#3");
}

// Only a size that can be read and lies above the limit refuses the revision. An unknown size lets
// the print go ahead, and the test after this one covers how much of it is then held.
TEST_F(Thumbnail, RevisionSizeRule) {
  struct Size {
    std::string reply;
    bool printed;
  };
  // 419430400 is the limit itself and passes; 419430401 is one over and is refused, with or
  // without a plus sign. "4.2e8" would be over as a number but is not written as a whole one, and
  // the 23-digit value does not fit 64 bits, so both count as unknown and are printed.
  const std::vector<Size> sizes = {
      {R"({"fileSize":"419430400"})"
       "\n",
       true},
      {R"({"fileSize":"+419430401"})"
       "\n",
       false},
      {R"({"fileSize":"419430401"})"
       "\n",
       false},
      {R"({"fileSize":"4.2e8"})"
       "\n",
       true},
      {R"({"fileSize":"99999999999999999999999"})"
       "\n",
       true},
      {R"({"fileSize":500000000})"
       "\n",
       true},  // not text: unknown
      {"", true},
  };
  // This reply stays in place for the whole loop; only the answer to "sizes" changes.
  reply("print", prints(kPng));
  for (const Size& size : sizes) {
    reply("sizes", prints(size.reply));
    const CommandResult result = uasset_thumbnail(state, "//depot/a.uasset#1", true);
    if (size.printed) {
      EXPECT_EQ(result.body, kPng) << size.reply;
    } else {
      EXPECT_EQ(answer_error(result), "Asset too large for a thumbnail") << size.reply;
    }
  }
  // A failing "sizes" is no refusal either: the size is merely unknown.
  reply("sizes", prints("", "no such file\n", 1));
  EXPECT_EQ(uasset_thumbnail(state, "//depot/a.uasset#1", true).body, kPng);
}

TEST_F(Thumbnail, RevisionOfUnknownSizeIsHeldNoFurtherThanTheLimit) {
  // A p4 whose "sizes" says nothing and whose print is the file's bytes.
  std::filesystem::create_directories(scratch() / "print-bin");
  const auto p4 = scratch() / "print-bin/p4";
  // The arguments are joined with spaces, so the pattern finds "print" as a whole word. Any other
  // command matches nothing and exits 0 in silence, which leaves the size unknown. exec turns the
  // shell into cat, so ending the process ends the writer too.
  std::ofstream(p4) << "#!/bin/sh\n"
                       "case \" $* \" in *\" print \"*) exec cat \"$PRINTED\" ;; esac\n";
  std::filesystem::permissions(p4, std::filesystem::perms::owner_all);
  // Goes on PATH after the fixture's own folders, so this p4 is found before the scripted one
  // until the test ends.
  const test_support::PathPrefix first_on_path(scratch() / "print-bin");

  // Exactly the limit must still pass whole, because the image is in the last bytes of the file.
  environment.set("PRINTED", sparse_file(scratch() / "at-limit", kLimit, kPng).string());
  EXPECT_EQ(uasset_thumbnail(state, "//depot/big.uasset#1", true).body, kPng);
  // The one byte too many can show up only while the output is being read, as no size was reported
  // beforehand.
  environment.set("PRINTED", sparse_file(scratch() / "over", kLimit + 1, kPng).string());
  EXPECT_EQ(answer_error(uasset_thumbnail(state, "//depot/big.uasset#1", true)),
            "Asset too large for a thumbnail");
  // A print that never ends is ended at the limit.
  environment.set("PRINTED", "/dev/zero");
  EXPECT_EQ(answer_error(uasset_thumbnail(state, "//depot/big.uasset#1", true)),
            "Asset too large for a thumbnail");
}

TEST_F(Thumbnail, FailingPrint) {
  // Output despite a failing exit is still scanned; without output the error is p4's.
  reply("print", prints(package_with(kPng), "partial\n", 1));
  EXPECT_EQ(uasset_thumbnail(state, "//depot/a.uasset#2", true).body, kPng);

  // The blanks in front and the CR LF at the end are trimmed from p4's message.
  reply("print", prints("", "  //depot/a.uasset#9 - no such file(s).\r\n", 1));
  EXPECT_EQ(answer_error(uasset_thumbnail(state, "//depot/a.uasset#9", true)),
            "//depot/a.uasset#9 - no such file(s).");

  // A killed p4 leaves no message of its own, so the signal is named instead.
  reply("print", killed_by(9));
  EXPECT_EQ(answer_error(uasset_thumbnail(state, "//depot/a.uasset#2", true)),
            "p4 terminated by signal 9");

  // Here p4 succeeds, so the missing image is what gets reported.
  reply("print", prints("just bytes"));
  EXPECT_EQ(answer_error(uasset_thumbnail(state, "//depot/a.uasset#2", true)),
            "No embedded thumbnail");

  // Without a p4 to start, the error comes from the start itself. It is last because the runs
  // above need p4.
  hide_p4();
  EXPECT_EQ(answer_error(uasset_thumbnail(state, "//depot/a.uasset#2", true)),
            "Failed to start p4: program not found");
}

}  // namespace
}  // namespace keep::testing_support
