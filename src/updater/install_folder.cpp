/*
 * Replaces a program's folder with a new version built in a work folder next to it. begin resolves
 * and checks the install folder, then creates and locks the work folder; the caller puts the
 * package at package_file(), and install unpacks it, checks it and exchanges the two folders. The
 * work folder shares the install folder's parent because a rename cannot cross file systems. The
 * destructor removes the work folder, and remove_stale_work clears those left by a process that
 * ended without it, telling them from running ones by the lock.
 */
#include "updater/install_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "updater/file_list.h"
#include "updater/package_unpack.h"

namespace keep::updater {

namespace {

std::string system_text(int error) { return std::strerror(error); }

// With O_DIRECTORY and O_NOFOLLOW the open fails on a plain file and on a link, so code that
// empties a folder starts from a real one.
constexpr int folder_open_flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Work folders are "<prefix>" followed by mkdtemp's six letters and digits.
std::string work_prefix(const std::filesystem::path& folder) {
  return "." + folder.filename().string() + ".update-";
}

bool is_work_name(std::string_view name, std::string_view prefix) {
  // For the prefix ".keep.update-", the name ".keep.update-a1B2c3" passes, ".keep.update-old"
  // fails on its length and ".keep.update-a1-2c3" on the dash.
  if (!name.starts_with(prefix) || name.size() != prefix.size() + 6) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

std::vector<std::string> entry_names(int folder) {
  std::vector<std::string> names;
  // closedir also closes the descriptor it works on, so the listing uses a copy and `folder` stays
  // open for the caller. All names are gathered before the caller removes one, which keeps
  // deletions out of a running readdir. A folder that cannot be listed gives no names.
  const int listing = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
  if (dir == nullptr) {
    if (listing >= 0) ::close(listing);
    return names;
  }
  ::rewinddir(dir);  // the copy shares the position of `folder`
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

bool remove_folder_at(int parent, const char* name);

// Removes `folder`, open as `name` in `parent`, with its content. Links inside are removed, never
// followed; folders a package made read-only are opened up first, as they are ours.
bool remove_open_folder(int parent, const char* name, int folder) {
  ::fchmod(folder, S_IRWXU);
  bool emptied = true;
  for (const std::string& entry : entry_names(folder)) {
    if (::unlinkat(folder, entry.c_str(), 0) == 0) continue;
    // On Linux unlinkat without flags answers EISDIR for a folder, which is then opened and
    // emptied in turn. An entry that stays does not stop the others from being removed, but it
    // keeps this folder from being removed itself.
    if (errno != EISDIR || !remove_folder_at(folder, entry.c_str())) emptied = false;
  }
  return emptied && ::unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

bool remove_folder_at(int parent, const char* name) {
  // remove_open_folder calls back into this for each subfolder, so one descriptor stays open for
  // every level of nesting.
  const int folder = ::openat(parent, name, folder_open_flags);
  if (folder < 0) return false;
  const bool removed = remove_open_folder(parent, name, folder);
  ::close(folder);
  return removed;
}

Status check_writable(const std::filesystem::path& folder) {
  // The parent must be writable as well: the work folder is created there, and the swap and the
  // kept previous version change names in it.
  if (::access(folder.c_str(), W_OK | X_OK) == 0 &&
      ::access(folder.parent_path().c_str(), W_OK | X_OK) == 0) {
    return ok_status();
  }
  return fail("The install folder " + folder.string() +
              " cannot be written: a copy installed by a package manager is updated with the "
              "package manager");
}

// A package replaces the whole folder, and a replaced version is removed later: either is done
// only to a folder that holds nothing but what its list names, never to files of the user's.
Status check_only_listed(const std::filesystem::path& folder, const std::string& named,
                         std::string_view refusal) {
  // An error and an unlisted entry both refuse the folder. The error text of unlisted_entry
  // continues the sentence that `named` begins, as in "The update package cannot be read: ...".
  auto unlisted = unlisted_entry(folder);
  if (!unlisted) return fail(named + " " + unlisted.error() + ": " + std::string(refusal));
  if (unlisted.value()) {
    return fail(named + " holds " + *unlisted.value() +
                ", which is not one of the program's files: " + std::string(refusal));
  }
  return ok_status();
}

constexpr std::string_view not_swapped =
    "only a folder holding nothing but the program is updated, and nothing was moved";

Status check_install_folder(const std::filesystem::path& folder) {
  return check_only_listed(folder, "The install folder " + folder.string(), not_swapped);
}

}  // namespace

std::filesystem::path previous_folder(const std::filesystem::path& folder) {
  return folder.string() + ".previous";
}

void remove_stale_work(const std::filesystem::path& install_folder) {
  std::error_code error;
  // Links are resolved as in begin, so the parent and the name prefix are the ones the work
  // folders were made with.
  const std::filesystem::path folder = std::filesystem::canonical(install_folder, error);
  if (error) return;
  const std::string prefix = work_prefix(folder);
  const int parent = ::open(folder.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) return;
  for (const std::string& name : entry_names(parent)) {
    if (!is_work_name(name, prefix)) continue;
    const int work = ::openat(parent, name.c_str(), folder_open_flags);
    if (work < 0) continue;  // not a folder, or a link
    struct stat status {};
    // A running update holds its work folder's lock, also in another instance of the program.
    if (::fstat(work, &status) == 0 && status.st_uid == ::geteuid() &&
        ::flock(work, LOCK_EX | LOCK_NB) == 0) {
      // Having got the lock shows that no running update holds this folder; it is kept until the
      // close, after the removal.
      remove_open_folder(parent, name.c_str(), work);
    }
    ::close(work);
  }
  ::close(parent);
}

Result<std::unique_ptr<InstallWork>> InstallWork::begin(const InstallTarget& target) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::canonical(target.folder, error);
  if (error) return fail("The install folder " + target.folder.string() + " cannot be found");
  // Both checks come before mkdtemp, so a refusal leaves nothing behind beside the install folder.
  if (auto own = check_install_folder(folder); !own) return own.failure();
  if (auto writable = check_writable(folder); !writable) return writable.failure();
  std::string pattern = (folder.parent_path() / (work_prefix(folder) + "XXXXXX")).string();
  // mkdtemp replaces the six X in place, so from here on `pattern` is the path of the new folder.
  if (::mkdtemp(pattern.data()) == nullptr) {
    return fail("Could not prepare the update beside " + folder.string() + ": " +
                system_text(errno));
  }
  const int lock = ::open(pattern.c_str(), folder_open_flags);
  if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    // Saved at once, as close and rmdir may change errno before the text is built.
    const int failure = errno;
    if (lock >= 0) ::close(lock);
    ::rmdir(pattern.c_str());
    return fail("Could not prepare the update beside " + folder.string() + ": " +
                system_text(failure));
  }
  return std::unique_ptr<InstallWork>(
      new InstallWork(InstallTarget{.folder = folder, .program = target.program}, pattern, lock));
}

InstallWork::InstallWork(InstallTarget target, std::filesystem::path work, int lock)
    : target_(std::move(target)), work_(std::move(work)), lock_(lock) {}

InstallWork::~InstallWork() {
  // Done through the locked descriptor and before it is closed, so remove_stale_work in another
  // instance cannot start on the same folder meanwhile. Whatever is still inside goes too: the
  // package, a staged version that was not swapped in, or a replaced one that could not be moved
  // out.
  remove_open_folder(AT_FDCWD, work_.c_str(), lock_);
  ::close(lock_);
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
  // lstat does not follow a link, so a link under the program's name is refused like a missing
  // file, as is a program its owner may not execute.
  if (::lstat(program.c_str(), &program_status) != 0 || !S_ISREG(program_status.st_mode) ||
      (program_status.st_mode & S_IXUSR) == 0) {
    return fail("The update package does not hold the program " + target_.program);
  }
  // The next update holds the install folder to this same rule; a package with an unlisted file
  // would install once and then block the updates after it.
  if (auto listed = check_only_listed(staged, "The update package",
                                      "a package carries the list of its own files");
      !listed) {
    return listed;
  }
  // The staging folder was made with mode 0700; it takes on the install folder's mode, or the swap
  // would change who can enter the program's folder.
  if (::chmod(staged.c_str(), folder_status.st_mode & 07777) != 0) {
    return fail("Could not prepare the update: " + system_text(errno));
  }

  // The folder may have changed while the package was downloaded.
  if (auto own = check_install_folder(target_.folder); !own) return own;
  const std::filesystem::path previous = previous_folder(target_.folder);
  struct stat previous_status {};
  // The replaced version is to be renamed to this path, and a rename cannot take the place of a
  // folder with content, so an older version kept there has to go first. lstat also notices a link
  // whose target is gone.
  if (::lstat(previous.c_str(), &previous_status) == 0) {
    if (auto listed = check_only_listed(
            previous, "The folder of the previous version " + previous.string(), not_swapped);
        !listed) {
      return listed;
    }
    std::error_code error;
    std::filesystem::remove_all(previous, error);
    if (error) {
      return fail("Could not remove the older version kept in " + previous.string() + ": " +
                  error.message());
    }
  }
  // RENAME_EXCHANGE swaps two existing names in one step, so the install path names a whole folder
  // throughout, old or new. With two plain renames there would be a moment when it names none.
  if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target_.folder.c_str(), RENAME_EXCHANGE) !=
      0) {
    return fail("Could not install the update into " + target_.folder.string() + ": " +
                system_text(errno));
  }
  // The new version is in place; `staged` now holds the one it replaced.
  if (::rename(staged.c_str(), previous.c_str()) != 0) {
    // This failure comes with the new version already in place; the exchange is not undone.
    return fail("The update is installed, but the previous version could not be kept in " +
                previous.string() + ": " + system_text(errno));
  }
  return ok_status();
}

}  // namespace keep::updater
