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

class InstallWork {
 public:
  // Refuses an install folder that cannot be written (an installation made by a package manager)
  // before anything is downloaded.
  static Result<std::unique_ptr<InstallWork>> begin(const InstallTarget& target);
  ~InstallWork();
  InstallWork(const InstallWork&) = delete;
  InstallWork& operator=(const InstallWork&) = delete;

  // Where the package is downloaded to.
  std::filesystem::path package_file() const { return work_ / "package.tar.gz"; }

  // Unpacks the (verified) package and swaps it in. Before the swap a failure leaves the install
  // folder untouched.
  Status install() const;

 private:
  InstallWork(InstallTarget target, std::filesystem::path work);

  InstallTarget target_;
  std::filesystem::path work_;
};

}  // namespace keep::updater
