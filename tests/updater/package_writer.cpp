/*
 * Turns a list of PackageEntry values into a gzip-compressed tar through libarchive, in the order
 * given. Paths, modes and link targets are passed on without any check, which lets tests build
 * packages that an unpacker must refuse.
 */
#include "package_writer.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <memory>
#include <stdexcept>

namespace keep::updater::test {

void write_package(const std::filesystem::path& package, const std::vector<PackageEntry>& entries) {
  // The custom deleters free the writer and each entry on every way out, including the throw
  // below.
  std::unique_ptr<archive, int (*)(archive*)> writer(archive_write_new(), archive_write_free);
  // Filter and format have to be chosen before the file is opened.
  archive_write_add_filter_gzip(writer.get());
  archive_write_set_format_pax_restricted(writer.get());
  if (archive_write_open_filename(writer.get(), package.c_str()) != ARCHIVE_OK) {
    throw std::runtime_error("cannot write " + package.string());
  }
  for (const PackageEntry& item : entries) {
    std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                   archive_entry_free);
    archive_entry_set_pathname(entry.get(), item.path.c_str());
    archive_entry_set_perm(entry.get(), item.mode);
    switch (item.kind) {
      case PackageEntry::file:
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        // The size goes into the tar header, so it must be set before archive_write_header; the
        // data written later has to match it.
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(item.content.size()));
        break;
      case PackageEntry::folder:
        archive_entry_set_filetype(entry.get(), AE_IFDIR);
        break;
      case PackageEntry::symlink:
        archive_entry_set_filetype(entry.get(), AE_IFLNK);
        archive_entry_set_symlink(entry.get(), item.content.c_str());
        break;
      case PackageEntry::hardlink:
        // A hard link is a regular entry that names an earlier path. It carries no size and no
        // data of its own.
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_hardlink(entry.get(), item.content.c_str());
        break;
      case PackageEntry::fifo:
        archive_entry_set_filetype(entry.get(), AE_IFIFO);
        break;
    }
    archive_write_header(writer.get(), entry.get());
    // Just plain files have a body; for links, content already went into the header as the target.
    if (item.kind == PackageEntry::file) {
      archive_write_data(writer.get(), item.content.data(), item.content.size());
    }
  }
  // Writes the end of the archive and flushes the compressor, so the package is complete when the
  // function returns.
  archive_write_close(writer.get());
}

}  // namespace keep::updater::test
