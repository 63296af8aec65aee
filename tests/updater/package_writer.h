#pragma once
// Writes .tar.gz packages entry by entry, including entries no honest packer would make.

#include <filesystem>
#include <string>
#include <vector>

namespace keep::updater::test {

struct PackageEntry {
  enum Kind { file, folder, symlink, hardlink, fifo };
  std::string path;
  Kind kind = file;
  std::string content;  // a file's bytes, or a link's target
  int mode = 0644;
};

void write_package(const std::filesystem::path& package, const std::vector<PackageEntry>& entries);

}  // namespace keep::updater::test
