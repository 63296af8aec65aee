/*
 * Creates a per-user folder and checks what is really on disk before handing it out, then writes
 * files by filling a temporary sibling and renaming it into place. The two public functions keep
 * no state in memory and can be called in either order. Each failing system call ends the work at
 * once and is reported through the returned Result or Status.
 */
#include "tools/private_temp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/process.h"

namespace keep {

namespace {

std::filesystem::path folder_location() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A relative value counts as unset, so the folder never depends on the current directory.
  if (runtime != nullptr && runtime[0] == '/')
    return std::filesystem::path(runtime) / "corvane-keep";
  const char* temp = std::getenv("TMPDIR");
  const std::filesystem::path base = temp != nullptr && temp[0] == '/' ? temp : "/tmp";
  return base / ("corvane-keep-" + std::to_string(geteuid()));
}

}  // namespace

Result<std::filesystem::path> private_temp_folder() {
  const std::filesystem::path folder = folder_location();
  // An existing folder is no failure here, because the checks below judge a folder found and a
  // folder just made alike.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return fail(system_error_text(errno));
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0) return fail(system_error_text(errno));
  // The mask selects the group and other bits: 0700 & 077 is 0 and passes, 0750 & 077 is 050 and
  // is refused. With lstat a link is seen as a link, so it fails S_ISDIR.
  if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 077) != 0)
    return fail("Temporary folder is not private: " + folder.string());
  return folder;
}

Status write_private_file(const std::filesystem::path& path, std::string_view bytes) {
  // The sibling shares the target's folder, which keeps the rename within one filesystem. mkostemp
  // overwrites the X's in this string, so later calls use the real name.
  std::string staging = path.string() + ".XXXXXX";
  const int fd = mkostemp(staging.data(), O_CLOEXEC);  // 0600, never an existing file
  if (fd < 0) return fail(system_error_text(errno));
  // The error number comes in as an argument because close and unlink may change errno.
  const auto give_up = [&](int error) {
    close(fd);
    unlink(staging.c_str());
    return fail(system_error_text(error));
  };
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = write(fd, bytes.data() + written, bytes.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return give_up(errno);
    // A write may take fewer bytes than asked, so the loop resumes after the part already taken.
    written += static_cast<std::size_t>(count);
  }
  // The data is flushed before the rename, so the final name is not given to content still waiting
  // to be written.
  if (fsync(fd) != 0) return give_up(errno);
  // From here the descriptor must not be closed again, even after a failure, so these paths do not
  // use give_up.
  if (close(fd) != 0) {
    const int error = errno;
    unlink(staging.c_str());
    return fail(system_error_text(error));
  }
  if (rename(staging.c_str(), path.c_str()) != 0) {
    const int error = errno;
    unlink(staging.c_str());
    return fail(system_error_text(error));
  }
  return ok_status();
}

}  // namespace keep
