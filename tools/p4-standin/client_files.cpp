/*
 * Locates the user's settings files and reads or replaces single "key, separator, value" lines in
 * them. KeyedFile holds no content between calls: get and put each read the file afresh, and put
 * then writes the whole file anew.
 */
#include "client_files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "archive.h"
#include "wire.h"

namespace standin {

namespace {

std::string home_folder() {
  // An empty variable counts as unset here and in setting_or_home.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid())) return entry->pw_dir;
  return ".";
}

std::string setting_or_home(const char* variable, const char* file_name) {
  if (const char* value = std::getenv(variable); value && *value) return value;
  return home_folder() + "/" + file_name;
}

}  // namespace

std::string tickets_path() { return setting_or_home("P4TICKETS", ".p4tickets"); }
std::string trust_path() { return setting_or_home("P4TRUST", ".p4trust"); }

std::string ticket_key(const std::string& address, const std::string& user) {
  return address + "=" + user;
}

std::optional<std::string> KeyedFile::get(const std::string& key) const {
  auto content = read_file(path_);
  if (!content) return std::nullopt;
  std::istringstream lines(*content);
  std::string line;
  // The separator is part of the prefix, so a key that merely begins another key doesn't match:
  // "a=ann" with ':' finds "a=ann:X", not "a=anna:Y".
  std::string prefix = key + separator_;
  while (std::getline(lines, line))
    if (line.starts_with(prefix)) return line.substr(prefix.size());
  return std::nullopt;
}

bool KeyedFile::put(const std::string& key, const std::string& value) const {
  std::vector<std::string> kept;
  std::string prefix = key + separator_;
  if (auto content = read_file(path_)) {
    std::istringstream lines(*content);
    std::string line;
    // Every old line for the key is dropped, as are blank lines; a new value goes last.
    while (std::getline(lines, line))
      if (!line.empty() && !line.starts_with(prefix)) kept.push_back(line);
  }
  if (!value.empty()) kept.push_back(prefix + value);
  std::string text;
  for (const auto& line : kept) text += line + "\n";
  // Secrets live here: create the temporary file 0600 before anything is written.
  std::string temporary = path_ + ".tmp";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  ::fchmod(fd, 0600);
  bool written = write_all(fd, text);
  ::close(fd);
  // The rename swaps the finished file in as one step, so a failed write leaves the old file
  // untouched.
  if (!written || ::rename(temporary.c_str(), path_.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace standin
