/*
 * Unpacks a .tar.gz package in two passes over the same file: unpack_package has check_package go
 * through the whole archive, then reopens it and lets copy_entries write the entries to disk. Both
 * passes put each entry through check_entry, which judges names with safe_relative_path and
 * symbolic links with link_stays_inside; both of those work on the steps that path_steps cuts. The
 * libarchive handles sit in unique_ptrs whose deleters free them on failure paths too.
 */
#include "updater/package_unpack.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

namespace keep::updater {

namespace {

using Reader = std::unique_ptr<archive, int (*)(archive*)>;

// Drops empty and "." steps, so "./bin//keep/" gives "bin" and "keep"; ".." is kept for the
// callers to judge. The views point into the caller's text and must not outlive it.
std::vector<std::string_view> path_steps(std::string_view path) {
  std::vector<std::string_view> steps;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view step = path.substr(start, end - start);
    if (!step.empty() && step != ".") steps.push_back(step);
    start = end + 1;
  }
  return steps;
}

bool safe_relative_path(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  for (std::string_view step : path_steps(path)) {
    if (step == "..") return false;
  }
  return true;
}

Reader open_package(const std::filesystem::path& package) {
  Reader reader(archive_read_new(), archive_read_free);
  archive_read_support_filter_gzip(reader.get());
  archive_read_support_format_tar(reader.get());
  if (archive_read_open_filename(reader.get(), package.c_str(), 1 << 16) != ARCHIVE_OK) {
    reader.reset();
  }
  return reader;
}

Failure archive_failure(archive* reader) {
  const char* detail = archive_error_string(reader);
  return fail(std::string("The update package cannot be read: ") +
              (detail != nullptr ? detail : "unknown error"));
}

// Checks one entry's own path and, for links, where it leads.
Status check_entry(archive_entry* entry) {
  const char* name = archive_entry_pathname(entry);
  const std::string path = name != nullptr ? name : "";
  if (!safe_relative_path(path)) {
    return fail("The update package holds an unsafe path: " + path);
  }
  const char* hardlink = archive_entry_hardlink(entry);
  if (hardlink != nullptr) {
    // A hard link in a tar names another entry by its path from the package's root, not from the
    // link's own folder, so it is held to the rule for entry names.
    if (safe_relative_path(hardlink)) return ok_status();
    return fail("The update package holds a link out of its folder: " + path);
  }
  switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
    case AE_IFDIR:
      return ok_status();
    case AE_IFLNK: {
      const char* target = archive_entry_symlink(entry);
      if (target == nullptr || !link_stays_inside(path, target)) {
        return fail("The update package holds a link out of its folder: " + path);
      }
      return ok_status();
    }
    default:
      return fail("The update package holds an entry that is not a file, folder or link: " + path);
  }
}

// Every entry is checked before anything is written.
Status check_package(const std::filesystem::path& package) {
  Reader reader = open_package(package);
  if (!reader) return fail("The update package cannot be opened");
  archive_entry* entry = nullptr;
  for (;;) {
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) return ok_status();
    // Warnings stop the pass too, since anything but ARCHIVE_OK counts as a failure.
    if (status != ARCHIVE_OK) return archive_failure(reader.get());
    if (auto checked = check_entry(entry); !checked) return checked;
    // Skipping still runs through the compressed data, so damage found there stops the update
    // before the first write.
    if (archive_read_data_skip(reader.get()) != ARCHIVE_OK) return archive_failure(reader.get());
  }
}

Status copy_entries(archive* reader, archive* writer, const std::filesystem::path& folder) {
  archive_entry* entry = nullptr;
  for (;;) {
    int status = archive_read_next_header(reader, &entry);
    if (status == ARCHIVE_EOF) return ok_status();
    if (status != ARCHIVE_OK) return archive_failure(reader);
    // The file is read afresh in this pass, so the entry is checked again. The check must also
    // come before the join below, because joining an absolute name would discard folder.
    if (auto checked = check_entry(entry); !checked) return checked;
    archive_entry_set_pathname(entry, (folder / archive_entry_pathname(entry)).c_str());
    // Hard link targets count from the package's root, so they need the same prefix. Symbolic link
    // targets are left as they are, relative to the link's own place.
    if (const char* hardlink = archive_entry_hardlink(entry)) {
      archive_entry_set_hardlink(entry, (folder / hardlink).c_str());
    }
    if (archive_write_header(writer, entry) != ARCHIVE_OK) {
      return fail(std::string("The update could not be unpacked: ") + archive_error_string(writer));
    }
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    // Each block carries its offset, so the holes of a sparse file stay in place. The loop ends
    // with ARCHIVE_EOF after this entry's data, at once for an empty entry; another status is a
    // read error.
    while ((status = archive_read_data_block(reader, &block, &size, &offset)) == ARCHIVE_OK) {
      if (archive_write_data_block(writer, block, size, offset) != ARCHIVE_OK) {
        return fail(std::string("The update could not be unpacked: ") +
                    archive_error_string(writer));
      }
    }
    if (status != ARCHIVE_EOF) return archive_failure(reader);
    if (archive_write_finish_entry(writer) != ARCHIVE_OK) {
      return fail(std::string("The update could not be unpacked: ") + archive_error_string(writer));
    }
  }
}

}  // namespace

// Counts how many folders the target may climb. For the entry "lib/a/link" depth starts at 2, so
// "../../bin/x" is accepted and "../../../x" is refused at the third "..". "../b/../c" is refused
// as well, because a ".." follows a name.
bool link_stays_inside(std::string_view entry, std::string_view target) {
  const std::size_t entry_steps = path_steps(entry).size();
  // An entry without steps, such as ".", must be turned away here, or the unsigned depth below
  // would wrap round from 0 to a huge number.
  if (entry_steps == 0 || target.empty() || target.front() == '/') return false;
  // ".." only as a leading run: once the target has stepped down into a name (which may itself be
  // a link), it never climbs again, so no chain of links can lead out.
  std::size_t depth = entry_steps - 1;  // folders above the link inside the package
  bool descended = false;
  for (std::string_view step : path_steps(target)) {
    if (step != "..") {
      descended = true;
      continue;
    }
    if (descended || depth == 0) return false;
    --depth;
  }
  return true;
}

Status unpack_package(const std::filesystem::path& package, const std::filesystem::path& folder) {
  if (auto checked = check_package(package); !checked) return checked;
  Reader reader = open_package(package);
  if (!reader) return fail("The update package cannot be opened");
  std::unique_ptr<archive, int (*)(archive*)> writer(archive_write_disk_new(), archive_write_free);
  archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME |
                                                   ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                   ARCHIVE_EXTRACT_SECURE_NODOTDOT);
  // Writing refuses to pass through links, so the folder's own path must hold none.
  std::error_code error;
  const std::filesystem::path real_folder = std::filesystem::canonical(folder, error);
  if (error) return fail("The update could not be unpacked into " + folder.string());
  if (auto copied = copy_entries(reader.get(), writer.get(), real_folder); !copied) return copied;
  // Closing applies what libarchive puts off to the end, such as folder times and permissions. It
  // is called by hand because the deleter would drop its error.
  if (archive_write_close(writer.get()) != ARCHIVE_OK) {
    return fail(std::string("The update could not be unpacked: ") +
                archive_error_string(writer.get()));
  }
  return ok_status();
}

}  // namespace keep::updater
