/*
 * Tests unpacking in two parts: link_stays_inside on bare path strings, then unpack_package on
 * archives written entry by entry with write_package. The rule under test is all or nothing: a
 * package with one unacceptable entry is refused whole, and the target folder stays empty even
 * when good entries came first.
 */
#include "updater/package_unpack.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "minisign_keys.h"
#include "package_writer.h"
#include "temp_folder.h"

namespace keep::updater {
namespace {

using test::PackageEntry;
namespace fs = std::filesystem;

// A symlink's target is read from the folder that holds the link, so it may climb as many levels
// as the entry has parent folders. bin/keep has one, so ../lib/keep.so ends at lib/keep.so; a/link
// has one too, so ../../x leaves the root.
TEST(LinkStaysInside, ClimbsOnlyAsFarAsItsOwnFolders) {
  struct Case {
    const char* entry;
    const char* target;
    bool inside;
  };
  const Case cases[] = {
      {"bin/keep", "../lib/keep.so", true},
      {"a/b/c", "../../x", true},
      {"link", "lib/x", true},
      {"link", ".", true},
      {"link", "../x", false},
      {"a/link", "../../x", false},
      {"link", "/etc/passwd", false},
      {"link", "", false},
      // Once down inside a name (maybe itself a link), climbing again could lead anywhere.
      {"link", "sub/..", false},
      {"a/link", "b/../../x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(link_stays_inside(c.entry, c.target), c.inside) << c.entry << " -> " << c.target;
  }
}

class Unpack : public ::testing::Test {
 protected:
  test_support::TempFolder folder;
  // Sits beside the staged folder and not in it, so is_empty(into) judges just what was unpacked.
  fs::path package = folder.path() / "package.tar.gz";
  fs::path into = folder.path() / "staged";

  void SetUp() override { fs::create_directory(into); }
};

TEST_F(Unpack, WritesFilesFoldersAndLinksWithTheirModes) {
  // The folder bin has no entry of its own, so unpacking has to create it for bin/keep. The hard
  // link names its target from the package root, the symlink from its own folder.
  test::write_package(package, {{"./", PackageEntry::folder, "", 0755},
                                {"corvane-keep", PackageEntry::file, "#!/bin/sh\n", 0755},
                                {"lib/", PackageEntry::folder, "", 0755},
                                {"lib/data.txt", PackageEntry::file, "data", 0644},
                                {"bin/keep", PackageEntry::symlink, "../corvane-keep"},
                                {"lib/copy.txt", PackageEntry::hardlink, "lib/data.txt"}});
  auto unpacked = unpack_package(package, into);
  ASSERT_TRUE(unpacked) << unpacked.error();
  EXPECT_EQ(test::read_text(into / "lib/data.txt"), "data");
  EXPECT_EQ(test::read_text(into / "lib/copy.txt"), "data");
  // The link's text must be stored as it was, not resolved to a full path, so that it still works
  // after the folder is moved.
  EXPECT_EQ(fs::read_symlink(into / "bin/keep"), "../corvane-keep");
  // Masks out a single bit, as the other permission bits may depend on the umask.
  EXPECT_EQ(fs::status(into / "corvane-keep").permissions() & fs::perms::owner_exec,
            fs::perms::owner_exec);
}

TEST_F(Unpack, RefusesAnUnsafePackageWholeAndWritesNothing) {
  // The place the first three entries aim at: from staged, ../outside.txt is this path, and
  // lib/../../outside.txt reduces to it as well. It must still be missing after each case.
  const fs::path outside = folder.path() / "outside.txt";
  struct Case {
    PackageEntry entry;
    std::string error;
  };
  const Case cases[] = {
      {{"../outside.txt", PackageEntry::file, "x"},
       "The update package holds an unsafe path: ../outside.txt"},
      {{"lib/../../outside.txt", PackageEntry::file, "x"},
       "The update package holds an unsafe path: lib/../../outside.txt"},
      {{outside.string(), PackageEntry::file, "x"},
       "The update package holds an unsafe path: " + outside.string()},
      {{"escape", PackageEntry::symlink, folder.path().string()},
       "The update package holds a link out of its folder: escape"},
      {{"lib/escape", PackageEntry::symlink, "../../outside.txt"},
       "The update package holds a link out of its folder: lib/escape"},
      {{"hard", PackageEntry::hardlink, "../outside.txt"},
       "The update package holds a link out of its folder: hard"},
      {{"pipe", PackageEntry::fifo, ""},
       "The update package holds an entry that is not a file, folder or link: pipe"},
  };
  for (const Case& c : cases) {
    // The good entry comes first: a refusal found late must not leave it behind.
    test::write_package(package, {{"corvane-keep", PackageEntry::file, "new", 0755}, c.entry});
    // The same target folder serves every case, so one leftover file would also fail the emptiness
    // check of later cases.
    auto unpacked = unpack_package(package, into);
    ASSERT_FALSE(unpacked) << c.entry.path;
    EXPECT_EQ(unpacked.error(), c.error);
    EXPECT_TRUE(fs::is_empty(into)) << c.entry.path;
    EXPECT_FALSE(fs::exists(outside)) << c.entry.path;
  }
}

TEST_F(Unpack, RefusesWhatIsNotATarGz) {
  // Written to the same path as package, without going through write_package. The error text is
  // left open; what counts is the refusal and the empty folder.
  folder.write_file("package.tar.gz", "PK\x03\x04 not a tarball at all");
  EXPECT_FALSE(unpack_package(package, into));
  EXPECT_TRUE(fs::is_empty(into));
}

}  // namespace
}  // namespace keep::updater
