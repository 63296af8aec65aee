#pragma once
// Installing an unpacked update: a work folder beside the install folder receives the package and
// the staged new version, which then takes the install folder's place in one atomic swap; the
// version it replaces stays beside it as "<folder>.previous".

#include <filesystem>
#include <memory>
#include <string>

#include "core/result.h"

namespace keep::updater {

struct InstallTarget {
  std::filesystem::path folder;  // the folder the running program was started from
  std::string program;           // the program's file name in it; a package must bring it
};

std::filesystem::path previous_folder(const std::filesystem::path& folder);

// Removes the work folders that updates ended midway (a crash, a power cut) left beside the
// install folder: only folders of the work folders' naming, owned by this user and held by no
// running update. Links are removed, never followed. Best effort: what cannot be removed stays.
void remove_stale_work(const std::filesystem::path& install_folder);

class InstallWork {
 public:
  // Refuses, before anything is downloaded, an install folder holding anything its file list does
  // not name and one that cannot be written (an installation made by a package manager). The work
  // folder stays locked while the update runs.
  static Result<std::unique_ptr<InstallWork>> begin(const InstallTarget& target);
  ~InstallWork();
  InstallWork(const InstallWork&) = delete;
  InstallWork& operator=(const InstallWork&) = delete;

  // Where the package is downloaded to.
  std::filesystem::path package_file() const { return work_ / "package.tar.gz"; }

  // Unpacks the (verified) package, which must list its own files, and swaps it in; the version
  // kept from the update before is removed only when it holds nothing but its listed files. Before
  // the swap a failure leaves the install folder untouched.
  Status install() const;

 private:
  InstallWork(InstallTarget target, std::filesystem::path work, int lock);

  InstallTarget target_;
  std::filesystem::path work_;
  int lock_;  // the work folder, open and locked
};

}  // namespace keep::updater
