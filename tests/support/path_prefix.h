#pragma once
// Puts a folder first on PATH for the life of the object; the PATH from before comes back after.

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace keep::test_support {

class PathPrefix {
 public:
  explicit PathPrefix(const std::filesystem::path& folder) {
    const char* path = ::getenv("PATH");
    saved_ = path != nullptr ? path : "";
    ::setenv("PATH", (folder.string() + ":" + saved_).c_str(), 1);
  }
  ~PathPrefix() { ::setenv("PATH", saved_.c_str(), 1); }
  PathPrefix(const PathPrefix&) = delete;
  PathPrefix& operator=(const PathPrefix&) = delete;

 private:
  std::string saved_;
};

}  // namespace keep::test_support
