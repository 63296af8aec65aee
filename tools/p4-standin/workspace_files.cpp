/*
 * Helpers that decide a file's type, put revisions on disk or take them away, and check and word
 * changelist numbers. Content comes from the session's archive by digest and is written
 * atomically, so a reader does not meet a half-written file. Change 0 stands for the default
 * change throughout.
 */
#include "workspace_files.h"

#include <unistd.h>

#include <filesystem>

namespace standin {

// The extension is tested before the content. Only the first 8192 bytes are searched, so a first
// NUL at offset 9000 still gives "text".
std::string detect_type(const std::string& path, const std::string& content) {
  for (const char* exclusive : {".uasset", ".umap"})
    if (path.ends_with(exclusive)) return "binary+l";
  std::string_view head(content.data(), std::min<std::size_t>(content.size(), 8192));
  return head.find('\0') == std::string_view::npos ? "text" : "binary";
}

// An 'l' counts only after the '+': "binary+l" is exclusive, "symlink" is not.
bool is_exclusive(const std::string& type) {
  auto plus = type.find('+');
  return plus != std::string::npos && type.find('l', plus) != std::string::npos;
}

void place_revision(Session& session, const Revision& revision, const std::string& local,
                    bool writable) {
  if (revision.deleted()) {
    remove_local_file(local);
    return;
  }
  write_file_atomically(local, session.archive.load(revision.digest), writable);
}

void remove_local_file(const std::string& local) { ::unlink(local.c_str()); }

std::int64_t pending_change(Session& session, const std::string& text) {
  if (text.empty() || text == "default") return 0;
  std::int64_t number = 0;
  // Builds the number digit by digit, "12" going through 1 to 12; a sign or a space fails the
  // command.
  for (char c : text) {
    if (c < '0' || c > '9') session.fail("Invalid changelist number '" + text + "'.", generic::usage);
    number = number * 10 + (c - '0');
  }
  auto query = session.store.prepare("SELECT status, client FROM changes WHERE change = ?1");
  query.bind(1, number);
  // The change must exist before its row can be read, and then be pending and belong to the
  // request's client.
  if (!query.step()) session.fail("Change " + text + " unknown.", generic::unknown);
  if (query.text(0) != "pending")
    session.fail("Change " + text + " is already committed.", generic::context);
  if (query.text(1) != session.request.client)
    session.fail("Change " + text + " belongs to client " + query.text(1) + ".", generic::context);
  return number;
}

std::string change_text(std::int64_t change) {
  return change == 0 ? "default" : std::to_string(change);
}

std::string change_phrase(std::int64_t change) {
  return change == 0 ? "default change" : "change " + std::to_string(change);
}

void report_opened(Session& session, const OpenFile& file, std::int64_t work_rev) {
  std::string rev = std::to_string(work_rev);
  session.out.record({{"depotFile", file.depot_file},
                      {"clientFile", session.local_path(file.depot_file)},
                      {"workRev", rev},
                      {"action", file.action},
                      {"type", file.type}},
                     file.depot_file + "#" + rev + " - opened for " + file.action);
}

}  // namespace standin
