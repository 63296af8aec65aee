/*
 * Checks reading, printing and saving of previewed files against a scripted p4 and a real
 * temporary folder. Most tests set a reply for each p4 subcommand, call one command on the
 * connected state, then compare its answer with the recorded runs, the emitted events or the bytes
 * on disk. Depot reads and writes first learn the local path from "where"; a write then runs
 * "edit" and, if that ended well, "opened". The 64 MB bound is tested on local files, on the size
 * p4 reports and on the output of "print".
 */
#include "perforce/file_preview.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "connected_fixture.h"
#include "fake_p4_on_path.h"

namespace keep::testing_support {
namespace {

// 64 * 1024 * 1024 bytes. A file of just this size is still accepted.
constexpr std::uint64_t kLimit = 67'108'864;

// One JSON line as "where" prints it. The depot path is the same for every caller, also where a
// test asks for another file; only the local path varies.
std::string where_record(const std::filesystem::path& local) {
  return nlohmann::json({{"depotFile", "//depot/a.txt"}, {"path", local.string()}}).dump() + "\n";
}

// Binary mode keeps carriage returns and zero bytes as they are on disk. A file that can't be
// opened reads as an empty string.
std::string contents_of(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Makes a real folder the workspace of the connected state. The root is a subfolder of the
// temporary folder, so a test can put a file beside it that exists but lies outside the workspace.
class FilePreview : public ConnectedTest {
 protected:
  // The base set-up has to come first: it puts kConnected into the state, which would otherwise
  // replace the connection with the temporary root.
  void SetUp() override {
    ConnectedTest::SetUp();
    std::filesystem::create_directories(root / "sub");
    state.replace({"depot:1666", "ada", "ada-ws", root.string()});
  }
  // A file of `size` bytes that takes no room on disk.
  std::filesystem::path sparse_file(const std::string& name, std::uint64_t size) const {
    const std::filesystem::path path = root / name;
    // resize_file works only on a file that exists, so an empty one is created and closed first.
    // The grown part reads as zero bytes.
    std::ofstream(path).close();
    std::filesystem::resize_file(path, size);
    return path;
  }

  test_support::TempFolder workspace;
  // Initialised from the folder above, so it must stay declared after it.
  std::filesystem::path root = workspace.path() / "ws";
};

// Sizes are cut down to whole units of 1,048,576 bytes: 100,000,000 / 1,048,576 is 95.4 and shows
// as 95, and one byte over the limit still shows as 64. 68,157,440 is exactly 65 units.
TEST(PreviewLimitTexts, SizeInWholeMibibytesAndOnlyPlainNumbersCount) {
  EXPECT_EQ(too_large_message(67'108'865), "File is too large to preview (64 MB, limit 64 MB)");
  EXPECT_EQ(too_large_message(100'000'000), "File is too large to preview (95 MB, limit 64 MB)");
  EXPECT_EQ(too_large_message(68'157'440), "File is too large to preview (65 MB, limit 64 MB)");

  // One leading plus and leading zeros are accepted; signs beyond that, blanks and exponents are
  // not. The two long numbers are the largest 64-bit value and the one after it, which must give
  // no size instead of wrapping to 0.
  const struct {
    const char* text;
    std::optional<std::uint64_t> size;
  } sizes[] = {{"67108865", 67'108'865},
               {"+12", 12},
               {"007", 7},
               {"18446744073709551615", 18'446'744'073'709'551'615u},
               {"18446744073709551616", std::nullopt},
               {"", std::nullopt},
               {"+", std::nullopt},
               {"++1", std::nullopt},
               {"-1", std::nullopt},
               {" 1", std::nullopt},
               {"1 ", std::nullopt},
               {"1e3", std::nullopt}};
  for (const auto& c : sizes) EXPECT_EQ(plain_file_size(c.text), c.size) << c.text;
}

TEST_F(FilePreview, ReadFileTakesTheLimitItselfAndRefusesOneByteMore) {
  EXPECT_EQ(read_file(state, sparse_file("limit.bin", kLimit).string()).body.size(), kLimit);
  EXPECT_EQ(answer_error(read_file(state, sparse_file("over.bin", kLimit + 1).string())),
            "File is too large to preview (64 MB, limit 64 MB)");
  EXPECT_EQ(answer_error(read_file(state, (root / "sub").string())),
            "Could not read file: Is a directory (os error 21)");
  EXPECT_EQ(answer_error(read_file(state, (root / "missing").string())),
            "File not found: No such file or directory (os error 2)");
  // The parent of the root: it exists and can be read, so only its place makes it fail.
  EXPECT_EQ(answer_error(read_file(state, workspace.path().string())),
            "Path is outside the workspace");
  // A local path needs no lookup in the depot, so p4 is not started for any of these reads.
  EXPECT_TRUE(runs().empty());
}

// A blocking open of a pipe for reading waits until somebody opens it for writing. Nobody does
// here, so a command that opened it that way would hang the test instead of failing it.
TEST_F(FilePreview, ANamedPipeInTheWorkspaceIsRefusedWithoutWaitingForAWriter) {
  const std::filesystem::path pipe = root / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  EXPECT_EQ(answer_error(read_file(state, pipe.string())),
            "Could not read file: Not a regular file");
  // This reply stays in force for the read and for the write below.
  reply("where", prints(where_record(pipe)));
  EXPECT_EQ(answer_error(read_depot(state, "//depot/a.txt")),
            "Could not read file: Not a regular file");
  EXPECT_EQ(answer_error(write_depot(state, "//depot/a.txt", "text", false)),
            "Could not write file: Not a regular file");
}

TEST_F(FilePreview, ReadDepotRefusesAWhereAnswerOutsideTheWorkspace) {
  // Beside the root, not in it. The path comes from p4's own answer, and even so it is held to the
  // workspace.
  const std::filesystem::path outside = workspace.write_file("secret.txt", "not yours");
  reply("where", prints(where_record(outside)));
  EXPECT_EQ(answer_error(read_depot(state, "//depot/a.txt")), "Path is outside the workspace");

  // The length is given because the text holds a zero byte, at which a plain C string would end:
  // a, CR, LF, b, 0, c and 0xFF make 7.
  const std::string bytes("a\r\nb\0c\xff", 7);
  std::ofstream(root / "a.txt", std::ios::binary) << bytes;
  reply("where", prints(where_record(root / "a.txt")));
  const CommandResult read = read_depot(state, "//depot/a.txt");
  EXPECT_EQ(read.kind, CommandResult::Kind::bytes);
  EXPECT_EQ(read.body, bytes);

  // A record without "path" leaves nothing to read or write, so both commands stop at the lookup.
  reply("where", prints(R"({"depotFile":"//depot/a.txt","unmap":""})"
                        "\n"));
  EXPECT_EQ(answer_error(read_depot(state, "//depot/a.txt")), "Could not resolve the file path");
  EXPECT_EQ(answer_error(write_depot(state, "//depot/a.txt", "x", false)),
            "Could not resolve the file path");
}

// The size check comes first, and only a reported size above the limit prevents the print. After
// that, a failed print with error text loses even the output it made. A failure without text
// counts as success if anything was printed, and otherwise answers "p4 print failed".
TEST_F(FilePreview, PrintDecidesByExitStatusOutputAndErrorText) {
  const struct {
    const char* name;
    Reply sizes;
    Reply print;
    std::optional<std::string> bytes;  // else the error below
    std::string error;
    std::vector<std::string> log;  // "count ok err" of each p4-log event
  } cases[] = {
      {"a large fileSize refuses before printing",
       prints(R"({"fileSize":"67108865"})"
              "\n"),
       prints("never"),
       std::nullopt,
       "File is too large to preview (64 MB, limit 64 MB)",
       {"1 true null"}},
      {"the limit itself prints",
       prints(R"({"fileSize":"67108864"})"
              "\n"),
       prints("ab\r\n"),
       "ab\r\n",
       "",
       {"1 true null", "4 true null"}},
      {"a failed size check still prints",
       prints("", "no such file(s).", 1),
       prints("xyz"),
       "xyz",
       "",
       {"0 false \"no such file(s).\"", "3 true null"}},
      {"nothing printed, error text",
       prints(""),
       prints("", " //x - no such file(s).\n", 1),
       std::nullopt,
       "//x - no such file(s).",
       {"0 true null", "0 false \"//x - no such file(s).\""}},
      {"nothing printed, no text",
       prints(""),
       prints("", "", 1),
       std::nullopt,
       "p4 print failed",
       {"0 true null", "0 false \"\""}},
      {"output then an error text fails",
       prints(""),
       prints("partial", "read error", 1),
       std::nullopt,
       "read error",
       {"0 true null", "0 false \"read error\""}},
      {"output and a bare failed exit succeed",
       prints(""),
       prints("partial", "", 1),
       "partial",
       "",
       {"0 true null", "7 true null"}},
      {"no output and success is empty",
       prints(""),
       prints(""),
       "",
       "",
       {"0 true null", "0 true null"}},
  };
  for (const auto& c : cases) {
    // Drops the events of the previous case, so that the log below holds this case alone.
    handle().take();
    reply("sizes", c.sizes);
    reply("print", c.print);
    const CommandResult result = print_depot(state, "//depot/a.txt#2");
    if (c.bytes) {
      EXPECT_EQ(result.kind, CommandResult::Kind::bytes) << c.name << ": " << result.body;
      EXPECT_EQ(result.body, *c.bytes) << c.name;
    } else {
      EXPECT_EQ(answer_error(result), c.error) << c.name;
    }
    // The count is in records for "sizes" and in bytes for "print", so "ab\r\n" gives 4. Dumping
    // the error as JSON keeps null, for no error, apart from an empty text, which shows as two
    // quotes.
    std::vector<std::string> log;
    for (const Event& event : events())
      log.push_back(event.payload["count"].dump() + " " + event.payload["ok"].dump() + " " +
                    event.payload["err"].dump());
    EXPECT_EQ(log, c.log) << c.name;
  }
  // The last case does print, so the last run is a "print"; the revision suffix reaches p4
  // unchanged.
  EXPECT_EQ(own_args(static_cast<std::size_t>(runs().size() - 1)),
            (Args{"print", "-q", "//depot/a.txt#2"}));
}

// Uses one script for all p4 runs instead of a reply for each subcommand, so it builds its own
// handle, fake and state and does without the fixture.
TEST(PrintDepotOutput, HoldsTheLimitAndRefusesOneByteMoreUnreported) {
  test_support::RecordingAppHandle& handle = test_support::fresh_recording_app_handle();
  const test_support::FakeP4 fake_p4;
  AppState state;
  state.replace(kConnected);
  for (const std::uint64_t size : {kLimit, kLimit + 1}) {
    // "sizes" gets the same filler, which holds no record, so only the output decides.
    fake_p4.script({"stdout-bytes " + std::to_string(size)});
    handle.take();
    const CommandResult result = print_depot(state, "//depot/big.bin");
    if (size == kLimit) {
      EXPECT_EQ(result.kind, CommandResult::Kind::bytes);
      EXPECT_EQ(result.body.size(), kLimit);
      // At the limit the print is reported, with its size in bytes, as the last event.
      EXPECT_EQ(handle.take().back().payload["count"], kLimit);
    } else {
      EXPECT_EQ(result.kind, CommandResult::Kind::error);
      // This refusal names no size, unlike the one that rests on a reported fileSize.
      EXPECT_EQ(result.body, "File is too large to preview");
      EXPECT_EQ(handle.take().size(), 1u);  // "sizes" only
    }
  }
  // Past the limit a failed run answers the same, and a p4 that never stops printing is ended.
  fake_p4.script({"stdout-bytes " + std::to_string(kLimit + 1), "stderr read failed", "exit 1"});
  // The limit wins over the error text: "read failed" does not appear in the answer.
  EXPECT_EQ(print_depot(state, "//depot/big.bin").body, "File is too large to preview");
  fake_p4.script({"stdout-endless x"});
  EXPECT_EQ(print_depot(state, "//depot/big.bin").body, "File is too large to preview");
}

TEST_F(FilePreview, WriteSavesTheTextEvenWhenTheEditIsRefused) {
  const std::filesystem::path file = root / "sub" / "a.txt";
  std::ofstream(file) << "old";
  // Read-only for everybody, so the save has to make the file writable itself, whatever "edit"
  // answers.
  std::filesystem::permissions(file, std::filesystem::perms(0444));
  reply("where", prints(where_record(file)));
  reply("edit", prints("", "//depot/a.txt - file(s) not on client.", 1));

  // Letters beyond ASCII and CRLF line ends must reach the disk byte for byte.
  const std::string content = "na\u00efve \u65e5\u672c\r\nline two\r\n";
  EXPECT_EQ(answer_error(write_depot(state, "//depot/a.txt", content, false)),
            "Saved to disk, but p4 could not open the file for edit: //depot/a.txt - file(s) not "
            "on client.");
  EXPECT_EQ(contents_of(file), content);
  // Only the owner gains write permission.
  EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0644));
  // After a failed "edit" there is no "opened" run, since the refusal is already known.
  EXPECT_EQ(all_own_args(),
            (std::vector<Args>{{"where", "//depot/a.txt"}, {"edit", "//depot/a.txt"}}));

  // The "where" reply from above still applies. Success now takes both an "edit" that ended well
  // and an "opened" record for the file; an empty text then empties the file.
  reply("edit", prints("//depot/a.txt#1 - opened for edit\n"));
  reply("opened", prints(R"({"depotFile":"//depot/a.txt","action":"edit"})"
                         "\n"));
  EXPECT_EQ(answer_json(write_depot(state, "//depot/a.txt", "", false)), "null");
  EXPECT_EQ(contents_of(file), "");
}

TEST_F(FilePreview, WriteTellsWhenAnEditThatEndedWellLeftTheFileUnopened) {
  const std::filesystem::path file = root / "sub" / "a.txt";
  std::ofstream(file) << "old";
  reply("where", prints(where_record(file)));
  // Refused by an info line on standard output, exit 0: only the file's state tells.
  reply("edit", prints("//depot/a.txt - can't edit exclusive file already opened\n"
                       "... //depot/a.txt - also opened by bob@bob-ws\n"));
  reply("opened", prints("", "//depot/a.txt - file(s) not opened on this client.\n"));
  // The lines that "edit" printed become the reason in the message, without their last line end.
  EXPECT_EQ(answer_error(write_depot(state, "//depot/a.txt", "mine", false)),
            "Saved to disk, but p4 could not open the file for edit: //depot/a.txt - can't edit "
            "exclusive file already opened\n... //depot/a.txt - also opened by bob@bob-ws");
  EXPECT_EQ(contents_of(file), "mine");
  EXPECT_EQ(all_own_args(), (std::vector<Args>{{"where", "//depot/a.txt"},
                                               {"edit", "//depot/a.txt"},
                                               {"opened", "//depot/a.txt"}}));
}

// The last argument is false, so a missing file is an error and is not created.
TEST_F(FilePreview, WriteWithoutAWorkspaceCopyChangesNothing) {
  reply("where", prints(where_record(root / "gone.txt")));
  EXPECT_EQ(answer_error(write_depot(state, "//depot/gone.txt", "x", false)),
            "File not found: No such file or directory (os error 2)");
  EXPECT_FALSE(std::filesystem::exists(root / "gone.txt"));
  EXPECT_EQ(runs().size(), 1u);  // no "edit"
}

TEST_F(FilePreview, AFileDeletedOnDiskIsWrittenBackOnlyWhenAskedAndOnlyInsideTheWorkspace) {
  // Neither "lost" nor "deep" exists, so with the last argument true the write has to make the
  // folders as well as the file.
  reply("where", prints(where_record(root / "lost" / "deep" / "gone.txt")));
  reply("edit", prints("//depot/lost/deep/gone.txt#1 - currently opened for edit\n"));
  reply("opened", prints(R"({"depotFile":"//depot/lost/deep/gone.txt","action":"edit"})"
                         "\n"));
  EXPECT_EQ(answer_json(write_depot(state, "//depot/lost/deep/gone.txt", "kept\n", true)), "null");
  EXPECT_EQ(contents_of(root / "lost" / "deep" / "gone.txt"), "kept\n");

  // A link inside the workspace that leads out is never followed to make folders or files.
  const test_support::TempFolder elsewhere;
  // By its text root/out/new/a.txt lies in the workspace; only after the link is resolved does it
  // lead out.
  std::filesystem::create_directory_symlink(elsewhere.path(), root / "out");
  reply("where", prints(where_record(root / "out" / "new" / "a.txt")));
  EXPECT_EQ(answer_error(write_depot(state, "//depot/out/new/a.txt", "x", true)),
            "Path is outside the workspace");
  // The refusal must come before folders are made, or "new" would be left behind in the other
  // folder.
  EXPECT_FALSE(std::filesystem::exists(elsewhere.path() / "new"));
}

// The missing connection is reported ahead of anything about the path: "/" is a folder, yet the
// answer does not say so.
TEST_F(FilePreview, WithoutAConnectionNothingRuns) {
  for (const CommandResult& result :
       {read_file(disconnected, "/"), read_depot(disconnected, "//a"),
        print_depot(disconnected, "//a"), write_depot(disconnected, "//a", "", false)})
    EXPECT_EQ(answer_error(result), "No active connection");
  EXPECT_TRUE(runs().empty());
}

}  // namespace
}  // namespace keep::testing_support
