// Depot paths, wildcards, revision specifiers and the mapping of a workspace view
// between depot syntax, client syntax and local paths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

// "..." matches anything, "*" anything within one path segment.
bool wildcard_match(std::string_view pattern, std::string_view path);
bool has_wildcard(std::string_view path);
// Local names hold "@", "#", "%" and "*" as they are; depot and client paths as "%40", "%23",
// "%25" and "%2A".
std::string escape_wildcards(std::string_view name);
std::string unescape_wildcards(std::string_view path);
// The part of a pattern before its first wildcard.
std::string_view literal_prefix(std::string_view pattern);

// A file argument split into its path and its revision part ("#3", "@12", "@=12", "#head"…).
struct FileArgument {
  std::string path;
  std::string revision;
};
FileArgument split_revision(std::string_view argument);

// One line of a workspace view; only whole-folder ("/...") and single-file lines.
struct ViewLine {
  bool exclude = false;
  std::string depot;
  std::string client;
};

struct Workspace {
  std::string name, owner, host, root, description, options, submit_options, line_end;
  std::vector<ViewLine> view;
  std::int64_t updated = 0, accessed = 0;
  // One word of Options, e.g. "clobber" (not matched by "noclobber").
  bool has_option(std::string_view word) const;
};

std::vector<ViewLine> parse_view(std::string_view text);
std::string format_view(const std::vector<ViewLine>& view);
std::vector<ViewLine> default_view(std::string_view client, std::string_view depot);

// Each gives nothing when the path is outside the view (or excluded by it).
std::optional<std::string> depot_to_client(const Workspace& workspace, std::string_view depot);
std::optional<std::string> client_to_depot(const Workspace& workspace, std::string_view client);
// The local path of a client-syntax path ("//ws/a/b" → "<root>/a/b").
std::string client_to_local(const Workspace& workspace, std::string_view client);
// Client syntax of a file's local name under the root (its "@#%*" escaped), or nothing outside it.
std::optional<std::string> local_to_client(const Workspace& workspace, std::string_view local);
// The same for a local path written in file-argument syntax, whose wildcards and escapes stay.
std::optional<std::string> local_pattern_to_client(const Workspace& workspace,
                                                   std::string_view pattern);
// "%%1"… match like "*" in a file argument.
std::string positional_wildcards_as_stars(std::string_view pattern);

// Joins a relative path onto a folder and removes "." and ".." segments.
std::string absolute_path(std::string_view cwd, std::string_view path);

}  // namespace standin
