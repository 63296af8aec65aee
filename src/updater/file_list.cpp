/*
 * Writes and checks the list of entries a folder may hold. Both directions use the same folder
 * walk, so an entry found on disk and its line in the list are built alike and compare as plain
 * strings. Writing sorts the entries and puts one on each line; checking loads the lines into a
 * set and looks up what the folder holds. The check runs one way: a listed name that is absent
 * from the folder is not reported.
 */
#include "updater/file_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <vector>

namespace keep::updater {

namespace fs = std::filesystem;

namespace {

// A list names a program's few files; anything larger is not one of ours.
constexpr std::size_t max_list_bytes = 1 << 20;

// Every entry below `folder` in the list's form, or nothing when the folder cannot be walked.
std::optional<std::vector<std::string>> folder_entries(const fs::path& folder) {
  std::vector<std::string> entries;
  std::error_code error;
  fs::recursive_directory_iterator walk(folder, error);
  // An error ends the loop just as the end of the walk does, and a partly walked folder then gives
  // nothing instead of a short list.
  for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    std::string entry = walk->path().lexically_relative(folder).string();
    // symlink_status looks at the link itself, so a folder "lib" is listed as "lib/" and a link to
    // a folder as "lib".
    if (walk->symlink_status().type() == fs::file_type::directory) entry += '/';
    entries.push_back(std::move(entry));
  }
  if (error) return std::nullopt;
  return entries;
}

// The list's lines; nothing when it is missing, not a regular file, or too large.
std::optional<std::set<std::string, std::less<>>> read_list(const fs::path& folder) {
  // O_NONBLOCK keeps the open from waiting when a pipe bears the list's name; the S_ISREG test
  // then turns it away.
  const int file =
      ::open((folder / file_list_name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return std::nullopt;
  struct stat status {};
  std::string text;
  if (::fstat(file, &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<std::size_t>(status.st_size) <= max_list_bytes) {
    text.resize(static_cast<std::size_t>(status.st_size));
    // A short read counts as no list at all, since a cut list would make the program's own files
    // look foreign.
    if (::read(file, text.data(), text.size()) != static_cast<ssize_t>(text.size())) text.clear();
  }
  ::close(file);
  if (text.empty()) return std::nullopt;
  std::set<std::string, std::less<>> lines;
  for (std::size_t start = 0; start < text.size();) {
    // Without a final line break find gives npos, which min turns into the text's size: "a\nb"
    // yields "a", then "b".
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.emplace(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

Status write_file_list(const fs::path& folder) {
  auto entries = folder_entries(folder);
  if (!entries) return fail("Could not read the folder " + folder.string());
  // A list from an earlier run may already be among the entries; dropping and adding its name
  // leaves it there exactly once, though the file is opened further down.
  std::erase(*entries, std::string(file_list_name));
  entries->emplace_back(file_list_name);
  std::sort(entries->begin(), entries->end());
  std::string text;
  for (const std::string& entry : *entries) {
    // Such a name would read back as two entries, neither of them matching the file.
    if (entry.find('\n') != std::string::npos) {
      return fail("A file name in " + folder.string() + " holds a line break: " + entry);
    }
    text += entry + '\n';
  }
  const fs::path list = folder / file_list_name;
  const int file =
      ::open(list.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  const bool written =
      file >= 0 && ::write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (file >= 0) ::close(file);
  if (!written) return fail("Could not write " + list.string());
  return ok_status();
}

Result<std::optional<std::string>> unlisted_entry(const fs::path& folder) {
  const auto listed = read_list(folder);
  if (!listed) return fail("holds no list of its files (" + std::string(file_list_name) + ")");
  auto entries = folder_entries(folder);
  if (!entries) return fail("cannot be read");
  // Sorted so that the entry reported does not depend on the order of the walk.
  std::sort(entries->begin(), entries->end());
  for (std::string& entry : *entries) {
    if (!listed->contains(entry)) return std::optional<std::string>(std::move(entry));
  }
  return std::optional<std::string>();
}

}  // namespace keep::updater
