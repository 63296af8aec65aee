#include "updater/install_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "minisign_keys.h"
#include "package_writer.h"
#include "temp_folder.h"

namespace keep::updater {
namespace {

using test::PackageEntry;
namespace fs = std::filesystem;

class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(target.folder);
    folder.write_file("app/corvane-keep", "old program");
    fs::permissions(target.folder / "corvane-keep", fs::perms::owner_all);
  }

  // Names of the folders beside the install folder (no work folder may be left behind).
  std::vector<std::string> beside() const {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder.path())) {
      names.push_back(item.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  test_support::TempFolder folder;
  InstallTarget target{.folder = folder.path() / "app", .program = "corvane-keep"};
};

TEST_F(Install, SwapsTheNewVersionInAndKeepsTheOneBefore) {
  for (const std::string version : {"0.3.0", "0.4.0"}) {
    auto work = InstallWork::begin(target);
    ASSERT_TRUE(work) << work.error();
    test::write_package(work.value()->package_file(),
                        {{"corvane-keep", PackageEntry::file, "program " + version, 0755}});
    auto installed = work.value()->install();
    ASSERT_TRUE(installed) << installed.error();
  }
  EXPECT_EQ(test::read_text(target.folder / "corvane-keep"), "program 0.4.0");
  EXPECT_EQ(test::read_text(previous_folder(target.folder) / "corvane-keep"), "program 0.3.0");
  EXPECT_EQ(beside(), (std::vector<std::string>{"app", "app.previous"}));
}

TEST_F(Install, APackageThatCannotBeInstalledLeavesTheFolderAlone) {
  for (const std::vector<PackageEntry>& package : std::vector<std::vector<PackageEntry>>{
           {{"other-program", PackageEntry::file, "x", 0755}},
           {{"corvane-keep", PackageEntry::file, "not executable", 0644}},
           {{"corvane-keep", PackageEntry::file, "new", 0755},
            {"../x", PackageEntry::file, "x"}}}) {
    {
      auto work = InstallWork::begin(target);
      ASSERT_TRUE(work) << work.error();
      test::write_package(work.value()->package_file(), package);
      EXPECT_FALSE(work.value()->install());
    }
    EXPECT_EQ(test::read_text(target.folder / "corvane-keep"), "old program");
    EXPECT_EQ(beside(), std::vector<std::string>{"app"});
  }
}

TEST_F(Install, AFolderSharedWithOtherProgramsIsNeverSwapped) {
  for (const std::string shared : {"bin", "sbin"}) {
    const fs::path prefix = folder.path() / ("prefix-" + shared);
    fs::create_directories(prefix / shared);
    folder.write_file("prefix-" + shared + "/" + shared + "/other-tool", "keep me");
    auto work = InstallWork::begin(InstallTarget{.folder = prefix / shared, .program = "keep"});
    ASSERT_FALSE(work) << shared;
    EXPECT_EQ(work.error(), "The install folder " + (prefix / shared).string() +
                                " is shared with other programs: only a folder of the program's "
                                "own is updated");
    EXPECT_EQ(std::distance(fs::directory_iterator(prefix), fs::directory_iterator()), 1);
  }
}

// Takes the write permission away, from root too (as the immutable flag) where the file system has
// that flag.
class UnwritableFolder {
 public:
  explicit UnwritableFolder(const fs::path& folder) : folder_(folder) {
    if (::geteuid() != 0) {
      fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
      done_ = true;
    } else {
      done_ = std::system(("chattr +i '" + folder_.string() + "' 2>/dev/null").c_str()) == 0;
    }
  }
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
