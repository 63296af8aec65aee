// What the server does to workspace files (it runs on the same machine as its
// clients) and the checks shared by the commands that open files.
#pragma once

#include <cstdint>
#include <string>

#include "catalog.h"
#include "session.h"

namespace standin {

// "binary+l" for Unreal packages, "binary" for content with NUL bytes, else "text".
std::string detect_type(const std::string& path, const std::string& content);
bool is_exclusive(const std::string& type);

// Puts a revision's content at `local` (read-only unless `writable`), or removes the
// local file for a deleted revision.
void place_revision(Session& session, const Revision& revision, const std::string& local,
                    bool writable);
void remove_local_file(const std::string& local);

// "default" → 0, or a pending change of this workspace; fails the command otherwise.
std::int64_t pending_change(Session& session, const std::string& text);
std::string change_text(std::int64_t change);       // "default" or the number
std::string change_phrase(std::int64_t change);     // "default change" or "change N"

// The record and text line of a file just opened ("//f#2 - opened for edit").
void report_opened(Session& session, const OpenFile& file, std::int64_t work_rev);

}  // namespace standin
