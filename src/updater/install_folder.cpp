#include "updater/install_folder.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "updater/package_unpack.h"

namespace keep::updater {

namespace {

std::string system_text(int error) { return std::strerror(error); }

Status check_writable(const std::filesystem::path& folder) {
  if (::access(folder.c_str(), W_OK | X_OK) == 0 &&
      ::access(folder.parent_path().c_str(), W_OK | X_OK) == 0) {
    return ok_status();
  }
  return fail("The install folder " + folder.string() +
              " cannot be written: a copy installed by a package manager is updated with the "
              "package manager");
}

// A package replaces the whole folder, so a folder that other programs share (a bin folder the
// program was installed into) is never swapped.
Status check_own_folder(const std::filesystem::path& folder) {
  const std::string name = folder.filename().string();
  if (folder == folder.root_path() || name == "bin" || name == "sbin") {
    return fail("The install folder " + folder.string() +
                " is shared with other programs: only a folder of the program's own is updated");
  }
  return ok_status();
}

}  // namespace

std::filesystem::path previous_folder(const std::filesystem::path& folder) {
  return folder.string() + ".previous";
}

Result<std::unique_ptr<InstallWork>> InstallWork::begin(const InstallTarget& target) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::canonical(target.folder, error);
  if (error) return fail("The install folder " + target.folder.string() + " cannot be found");
  if (auto own = check_own_folder(folder); !own) return own.failure();
  if (auto writable = check_writable(folder); !writable) return writable.failure();
  std::string pattern =
      (folder.parent_path() / ("." + folder.filename().string() + ".update-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    return fail("Could not prepare the update beside " + folder.string() + ": " +
                system_text(errno));
  }
  return std::unique_ptr<InstallWork>(
      new InstallWork(InstallTarget{.folder = folder, .program = target.program}, pattern));
}

InstallWork::InstallWork(InstallTarget target, std::filesystem::path work)
    : target_(std::move(target)), work_(std::move(work)) {}

InstallWork::~InstallWork() {
  std::error_code ignored;
  std::filesystem::remove_all(work_, ignored);
}

Status InstallWork::install() const {
  const std::filesystem::path staged = work_ / "staged";
  struct stat folder_status {};
  if (::stat(target_.folder.c_str(), &folder_status) != 0 || ::mkdir(staged.c_str(), 0700) != 0) {
    return fail("Could not prepare the update: " + system_text(errno));
  }
  if (auto unpacked = unpack_package(package_file(), staged); !unpacked) return unpacked;

  const std::filesystem::path program = staged / target_.program;
  struct stat program_status {};
  if (::lstat(program.c_str(), &program_status) != 0 || !S_ISREG(program_status.st_mode) ||
      (program_status.st_mode & S_IXUSR) == 0) {
    return fail("The update package does not hold the program " + target_.program);
  }
  if (::chmod(staged.c_str(), folder_status.st_mode & 07777) != 0) {
    return fail("Could not prepare the update: " + system_text(errno));
  }

  const std::filesystem::path previous = previous_folder(target_.folder);
  std::error_code error;
  std::filesystem::remove_all(previous, error);
  if (error) {
    return fail("Could not remove the older version kept in " + previous.string() + ": " +
                error.message());
  }
  if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target_.folder.c_str(), RENAME_EXCHANGE) !=
      0) {
    return fail("Could not install the update into " + target_.folder.string() + ": " +
                system_text(errno));
  }
  // The new version is in place; `staged` now holds the one it replaced.
  if (::rename(staged.c_str(), previous.c_str()) != 0) {
    return fail("The update is installed, but the previous version could not be kept in " +
                previous.string() + ": " + system_text(errno));
  }
  return ok_status();
}

}  // namespace keep::updater
