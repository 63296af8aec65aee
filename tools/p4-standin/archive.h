// File revisions kept under the server root, addressed by their MD5 digest, and the
// small file helpers the server uses on workspace files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace standin {

class Archive {
 public:
  explicit Archive(std::string root) : root_(std::move(root)) {}
  // Stores the bytes (once per digest) and gives their digest.
  std::string store(std::string_view bytes) const;
  std::string load(std::string_view digest) const;

 private:
  std::string path_of(std::string_view digest) const;
  std::string root_;
};

std::optional<std::string> read_file(const std::string& path);
// Writes through a temporary file and a rename, so readers never see half a file.
bool write_file_atomically(const std::string& path, std::string_view bytes, bool writable);
bool file_exists(const std::string& path);
void set_writable(const std::string& path, bool writable);
bool is_writable(const std::string& path);

}  // namespace standin
