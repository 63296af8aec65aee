/*
 * Exercises the whole install sequence on real folders: InstallWork::begin checks the target and
 * makes a work folder beside it, the test puts a package at package_file(), and install() unpacks
 * it and swaps it in. The folder's list of its own files decides whether it may be replaced or
 * removed, so several tests add files after that list was written. Each test then checks the names
 * beside the install folder, which shows both leftovers and folders wrongly removed. The work
 * object has to be gone before that check, as its folder is a sibling too.
 */
#include "updater/install_folder.h"

#include "updater/file_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "minisign_keys.h"
#include "package_writer.h"
#include "temp_folder.h"

namespace keep::updater {
namespace {

using test::PackageEntry;
namespace fs = std::filesystem;

// A package made by the release packaging command from the files of `folder`.
fs::path release_package(const fs::path& folder, const fs::path& out, const std::string& version) {
  // BUILD_DIR and PACKAGE_SCRIPT are string macros joined at compile time. Paths are put in single
  // quotes for the shell, so none may contain a single quote itself.
  const std::string command = "KEEP_BUILD_DIR='" BUILD_DIR "' '" PACKAGE_SCRIPT "' --folder '" +
                              folder.string() + "' --version " + version + " '" + out.string() +
                              "' >/dev/null";
  // The status is nonzero when the script fails or cannot be run, so a broken packaging step stops
  // the test here and not later as a puzzling install error.
  if (std::system(command.c_str()) != 0) throw std::runtime_error("packaging failed: " + command);
  return out / ("corvane-keep-" + version + "-linux-x86_64.tar.gz");
}

// Returns the names directly inside the folder, without descending. They are sorted because
// directory_iterator gives no fixed order and callers compare whole vectors.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(folder)) names.push_back(item.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Gives each test an installed "old program" in app, complete with its file list. Releases are
// built in a second temporary folder, so nothing but the updater's own work appears beside app.
class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(target.folder);
    folder.write_file("app/corvane-keep", "old program");
    fs::permissions(target.folder / "corvane-keep", fs::perms::owner_all);
    // Written last, so that the list covers the program already in the folder; begin refuses a
    // folder that has no list or holds more than it names.
    ASSERT_TRUE(write_file_list(target.folder));
  }

  // Names of the folders beside the install folder (no work folder may be left behind).
  std::vector<std::string> beside() const { return names_in(folder.path()); }

  // Installs a release of `version` made by the packaging command.
  Status update_to(const std::string& version) {
    // Each version gets its own source folder with a program, a nested file and a symlink, so the
    // package covers all three kinds of entry.
    const fs::path next = sources.path() / version;
    fs::create_directories(next / "share");
    sources.write_file(version + "/corvane-keep", "program " + version);
    fs::permissions(next / "corvane-keep", fs::perms::owner_all);
    sources.write_file(version + "/share/notes", "notes " + version);
    fs::create_symlink("corvane-keep", next / "share" / "program");
    auto work = InstallWork::begin(target);
    // Passes a refusal by begin on to the caller, so a test sees errors from either stage through
    // the same Status.
    if (!work) return work.failure();
    fs::copy_file(release_package(next, sources.path() / "out", version),
                  work.value()->package_file());
    // The work object is destroyed on return, after install() has finished, so callers can check
    // right away that no work folder remains.
    return work.value()->install();
  }

  test_support::TempFolder folder;
  test_support::TempFolder sources;
  // Declared after folder because its initializer calls folder.path(); members are initialized in
  // the order of declaration.
  InstallTarget target{.folder = folder.path() / "app", .program = "corvane-keep"};
};

TEST_F(Install, SwapsTheNewVersionInAndKeepsTheOneBefore) {
  // Two rounds are needed to see the previous version replaced: the first moves "old program" to
  // app.previous, the second must put 0.3.0 there in its place.
  for (const std::string version : {"0.3.0", "0.4.0"}) {
    auto installed = update_to(version);
    ASSERT_TRUE(installed) << installed.error();
  }
  EXPECT_EQ(test::read_text(target.folder / "corvane-keep"), "program 0.4.0");
  EXPECT_EQ(test::read_text(target.folder / "share" / "notes"), "notes 0.4.0");
  // The list is sorted, names itself, marks a folder with a trailing slash and includes the
  // symlink share/program under its own name.
  EXPECT_EQ(test::read_text(target.folder / file_list_name),
            "corvane-keep\ncorvane-keep.files\nshare/\nshare/notes\nshare/program\n");
  EXPECT_EQ(test::read_text(previous_folder(target.folder) / "corvane-keep"), "program 0.3.0");
  EXPECT_EQ(beside(), (std::vector<std::string>{"app", "app.previous"}));
}

TEST_F(Install, APackageThatCannotBeInstalledLeavesTheFolderAlone) {
  // Names just the program and the list itself. A package that adds "extra" thus holds a file its
  // list does not cover, while the other cases fail for their own reason.
  const PackageEntry list{std::string(file_list_name), PackageEntry::file,
                          "corvane-keep\ncorvane-keep.files\n"};
  const struct {
    std::vector<PackageEntry> package;
    std::string error;
  } cases[] = {
      {{{"other-program", PackageEntry::file, "x", 0755}, list},
       "The update package does not hold the program corvane-keep"},
      {{{"corvane-keep", PackageEntry::file, "not executable", 0644}, list},
       "The update package does not hold the program corvane-keep"},
      {{{"corvane-keep", PackageEntry::file, "new", 0755}, list, {"../x", PackageEntry::file, "x"}},
       "The update package holds an unsafe path: ../x"},
      {{{"corvane-keep", PackageEntry::file, "new", 0755}},
       "The update package holds no list of its files (corvane-keep.files): a package carries "
       "the list of its own files"},
      {{{"corvane-keep", PackageEntry::file, "new", 0755},
        list,
        {"extra", PackageEntry::file, "x"}},
       "The update package holds extra, which is not one of the program's files: a package "
       "carries the list of its own files"},
  };
  for (const auto& [package, error] : cases) {
    {
      // The enclosing block ends the life of work before the checks below; otherwise its folder
      // would still stand beside app and the comparison would fail.
      auto work = InstallWork::begin(target);
      ASSERT_TRUE(work) << work.error();
      test::write_package(work.value()->package_file(), package);
      // begin succeeds in every case here, since the target is fine; the refusal has to come from
      // install(), once it looks at the package.
      EXPECT_EQ(work.value()->install().error(), error);
    }
    EXPECT_EQ(test::read_text(target.folder / "corvane-keep"), "old program");
    EXPECT_EQ(beside(), std::vector<std::string>{"app"});
  }
}

// A release unpacked by hand into a folder the user keeps other files in (~/Downloads), or a
// program installed into a shared bin folder: the folder is never swapped, nothing is moved.
TEST_F(Install, AFolderHoldingOtherFilesIsNeverSwapped) {
  const fs::path downloads = folder.path() / "Downloads";
  fs::create_directories(downloads / "photos");
  folder.write_file("Downloads/corvane-keep", "program");
  // The order matters: the list is written before cat.png exists, so the picture is a file the
  // list does not name. The bin folder below gets no list at all, which is the other way to be
  // refused.
  ASSERT_TRUE(write_file_list(downloads));
  folder.write_file("Downloads/photos/cat.png", "not the program's");
  const fs::path bin = folder.path() / "bin";
  fs::create_directory(bin);
  folder.write_file("bin/corvane-keep", "program");
  folder.write_file("bin/other-tool", "not the program's");
  const struct {
    fs::path folder;
    std::string error;
  } cases[] = {
      {downloads, "The install folder " + downloads.string() +
                      " holds photos/cat.png, which is not one of the program's files: only a "
                      "folder holding nothing but the program is updated, and nothing was moved"},
      {bin, "The install folder " + bin.string() +
                " holds no list of its files (corvane-keep.files): only a folder holding nothing "
                "but the program is updated, and nothing was moved"},
  };
  for (const auto& [shared, error] : cases) {
    // Taken before begin, so the comparison after the refusal shows that no top-level name was
    // added, moved or removed.
    const std::vector<std::string> before = names_in(shared);
    auto work = InstallWork::begin(InstallTarget{.folder = shared, .program = "corvane-keep"});
    ASSERT_FALSE(work);
    EXPECT_EQ(work.error(), error);
    EXPECT_EQ(names_in(shared), before);
  }
  EXPECT_EQ(beside(), (std::vector<std::string>{"Downloads", "app", "bin"}));
}

// The folder that keeps the previous version is removed at the next update only while it holds
// nothing but that version's files.
TEST_F(Install, AFolderOfThePreviousVersionHoldingOtherFilesIsNeverRemoved) {
  // The first update creates app.previous with "old program" and its list. The note added next is
  // not on that list, so the second update, which would have to clear the folder, must refuse.
  ASSERT_TRUE(update_to("0.3.0"));
  const fs::path previous = previous_folder(target.folder);
  folder.write_file("app.previous/my-notes.txt", "the user's");
  auto refused = update_to("0.4.0");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(),
            "The folder of the previous version " + previous.string() +
                " holds my-notes.txt, which is not one of the program's files: only a folder "
                "holding nothing but the program is updated, and nothing was moved");
  // The refusal must come before the swap: the install folder still runs 0.3.0 and not 0.4.0.
  EXPECT_EQ(test::read_text(target.folder / "corvane-keep"), "program 0.3.0");
  EXPECT_EQ(test::read_text(previous / "my-notes.txt"), "the user's");
  EXPECT_EQ(beside(), (std::vector<std::string>{"app", "app.previous"}));
}

TEST_F(Install, RemovesOnlyTheWorkFoldersThatUpdatesEndedMidwayLeftBehind) {
  const fs::path outside = folder.path() / "outside";
  fs::create_directory(outside);
  folder.write_file("outside/keep-me", "not the updater's");

  // Left by a crash while unpacking: a partial package, a read-only folder and a link out.
  const fs::path stale = folder.path() / ".app.update-Ab12Cd";
  fs::create_directories(stale / "staged" / "read-only");
  folder.write_file(".app.update-Ab12Cd/package.tar.gz", "partial");
  folder.write_file(".app.update-Ab12Cd/staged/read-only/file", "x");
  // Set after the file inside was written. For a user other than root, a folder without write
  // permission keeps its entries from being deleted, so the cleanup has to restore the permission
  // first.
  fs::permissions(stale / "staged" / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
  fs::create_directory_symlink(outside, stale / "staged" / "link-out");

  // Not the updater's to remove: a link and a file of the work folders' naming, folders of other
  // names, another user's folder, and the folder of an update still running.
  fs::create_directory_symlink(outside, folder.path() / ".app.update-Ln12Ab");
  folder.write_file(".app.update-Fi12Ab", "a file");
  // Each name misses the pattern in one point: five characters, seven characters, a dash among the
  // six, another install folder's name, and no leading dot.
  for (const std::string name : {".app.update-Ab12C", ".app.update-Ab12Cde", ".app.update-Ab-2Cd",
                                 ".other.update-Ab12Cd", "app.update-Ab12Cd"}) {
    fs::create_directory(folder.path() / name);
  }
  // Changing a folder's owner to another user takes root, so this case is left out in an ordinary
  // run.
  if (::geteuid() == 0) {
    fs::create_directory(folder.path() / ".app.update-Us12Ab");
    ASSERT_EQ(::chown((folder.path() / ".app.update-Us12Ab").c_str(), 65534, 65534), 0);
  }
  // Held until the end of the test, so this update counts as still running while remove_stale_work
  // looks at its folder.
  auto running = InstallWork::begin(target);
  ASSERT_TRUE(running) << running.error();
  const fs::path running_work = running.value()->package_file().parent_path();
  test::write_package(running.value()->package_file(), {});

  // Taken after begin, so it includes the running work folder; the stale folder is then the single
  // name expected to vanish.
  std::vector<std::string> expected = beside();
  std::erase(expected, stale.filename());
  remove_stale_work(target.folder);
  EXPECT_EQ(beside(), expected);
  EXPECT_TRUE(fs::exists(running_work / "package.tar.gz"));
  // The stale folder held a link to outside. Removing it must delete the link itself and not
  // follow it to this file.
  EXPECT_EQ(test::read_text(outside / "keep-me"), "not the updater's");
}

// Takes the write permission away, from root too (as the immutable flag) where the file system has
// that flag.
class UnwritableFolder {
 public:
  // Root ignores permission bits, so it needs the immutable flag instead. done_ stays false when
  // chattr fails, for example on a file system without that flag.
  explicit UnwritableFolder(const fs::path& folder) : folder_(folder) {
    if (::geteuid() != 0) {
      fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
      done_ = true;
    } else {
      done_ = std::system(("chattr +i '" + folder_.string() + "' 2>/dev/null").c_str()) == 0;
    }
  }
  // Undoes the change just when it was made. As a local of the test body the object is destroyed
  // before the fixture's folders, which are then writable again.
  ~UnwritableFolder() {
    if (!done_) return;
    if (::geteuid() != 0) {
      fs::permissions(folder_, fs::perms::owner_all);
    } else {
      [[maybe_unused]] int ignored = std::system(("chattr -i '" + folder_.string() + "'").c_str());
    }
  }
  bool done() const { return done_; }

 private:
  fs::path folder_;
  bool done_ = false;
};

TEST_F(Install, AnInstallFolderThatCannotBeWrittenIsRefusedUpFront) {
  UnwritableFolder unwritable(target.folder);
  // Without this, root on such a file system could write to the folder and begin would have no
  // reason to refuse.
  if (!unwritable.done()) GTEST_SKIP() << "this file system cannot keep root from writing";
  auto work = InstallWork::begin(target);
  ASSERT_FALSE(work);
  EXPECT_EQ(work.error(), "The install folder " + target.folder.string() +
                              " cannot be written: a copy installed by a package manager is "
                              "updated with the package manager");
  EXPECT_EQ(beside(), std::vector<std::string>{"app"});
}

}  // namespace
}  // namespace keep::updater
