/*
 * Translates file names between depot syntax, client syntax and local paths, and matches them
 * against wildcard patterns. A local name goes through the workspace root to client syntax and
 * from there through the view to a depot path; the way back runs the same steps in reverse. Both
 * view directions share one walk over the view lines, in which the last matching line decides.
 * Escapes such as "%40" belong to depot and client syntax, so they are added or removed at the
 * step between client and local names. The functions keep no state and do not touch the disk.
 */
#include "depot_paths.h"

#include <sstream>

namespace standin {

namespace {

constexpr std::string_view ellipsis = "...";

// Rewrites `path` from one side of a view line to the other; nothing when it does not match.
std::optional<std::string> map_line(std::string_view from, std::string_view to,
                                    std::string_view path) {
  // With from "//depot/a/..." and to "//ws/b/...", the path "//depot/a/x/y.c" keeps its tail
  // "x/y.c" and becomes "//ws/b/x/y.c". Only a trailing "..." acts as a wildcard here; other text
  // must match exactly.
  if (from.ends_with(ellipsis)) {
    std::string_view prefix = from.substr(0, from.size() - ellipsis.size());
    if (!path.starts_with(prefix)) return std::nullopt;
    std::string_view target = to.ends_with(ellipsis) ? to.substr(0, to.size() - 3) : to;
    return std::string(target) + std::string(path.substr(prefix.size()));
  }
  if (path != from) return std::nullopt;
  return std::string(to);
}

std::optional<std::string> map_through(const Workspace& workspace, std::string_view path,
                                       bool depot_side) {
  std::optional<std::string> mapped;
  // Later view lines override earlier ones, so the loop must run to the end and not stop at the
  // first match.
  for (const auto& line : workspace.view) {
    auto result = depot_side ? map_line(line.depot, line.client, path)
                             : map_line(line.client, line.depot, path);
    if (!result) continue;
    // A matching exclusion wipes out what an earlier line mapped, and a still later inclusion can
    // map the path again.
    mapped = line.exclude ? std::nullopt : std::move(result);
  }
  return mapped;
}

}  // namespace

bool wildcard_match(std::string_view pattern, std::string_view path) {
  while (!pattern.empty()) {
    if (pattern.starts_with(ellipsis) || pattern.front() == '*') {
      bool crosses_folders = pattern.front() == '.';
      pattern.remove_prefix(crosses_folders ? 3 : 1);
      // A trailing "..." takes whatever is left, while a trailing "*" takes it only if no folder
      // separator remains. Both accept an empty rest.
      if (pattern.empty()) return crosses_folders || path.find('/') == std::string_view::npos;
      for (std::size_t skip = 0; skip <= path.size(); ++skip) {
        if (wildcard_match(pattern, path.substr(skip))) return true;
        if (skip < path.size() && path[skip] == '/' && !crosses_folders) return false;
      }
      return false;
    }
    if (path.empty() || path.front() != pattern.front()) return false;
    pattern.remove_prefix(1);
    path.remove_prefix(1);
  }
  return path.empty();
}

std::string escape_wildcards(std::string_view name) {
  std::string escaped;
  for (char c : name) {
    switch (c) {
      case '@':
        escaped += "%40";
        break;
      case '#':
        escaped += "%23";
        break;
      // The percent sign must be escaped too: a local name holding the literal text "%40" becomes
      // "%2540" and so comes back unchanged, not as "@".
      case '%':
        escaped += "%25";
        break;
      case '*':
        escaped += "%2A";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string unescape_wildcards(std::string_view path) {
  std::string plain;
  for (std::size_t at = 0; at < path.size(); ++at) {
    // Near the end the piece is shorter than three characters, so it equals none of the codes and
    // is copied as it stands.
    std::string_view code = path.substr(at, 3);
    char c = code == "%40"   ? '@'
             : code == "%23" ? '#'
             : code == "%25" ? '%'
             : code == "%2A" ? '*'
                             : 0;
    if (c == 0) {
      plain += path[at];
      continue;
    }
    plain += c;
    // Together with the loop's own step this passes the whole code. Decoded characters are not
    // read again, so "%2540" gives "%40" and not "@".
    at += 2;
  }
  return plain;
}

bool has_wildcard(std::string_view path) {
  return path.find(ellipsis) != std::string_view::npos || path.find('*') != std::string_view::npos;
}

std::string_view literal_prefix(std::string_view pattern) {
  // A wildcard that is absent gives npos, the largest value, so the minimum is the first one
  // present. With neither present the end is cut back to the pattern's size and the whole pattern
  // is returned.
  std::size_t end = std::min(pattern.find(ellipsis), pattern.find('*'));
  return pattern.substr(0, std::min(end, pattern.size()));
}

FileArgument split_revision(std::string_view argument) {
  // The separator stays with the revision: "//depot/a.c#3" gives "//depot/a.c" and "#3". A "#" or
  // "@" that belongs to the name must therefore arrive escaped.
  std::size_t at = argument.find_first_of("#@");
  if (at == std::string_view::npos) return {std::string(argument), {}};
  return {std::string(argument.substr(0, at)), std::string(argument.substr(at))};
}

bool Workspace::has_option(std::string_view word) const {
  std::istringstream words(options);
  std::string each;
  while (words >> each)
    if (each == word) return true;
  return false;
}

std::vector<ViewLine> parse_view(std::string_view text) {
  std::vector<ViewLine> view;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    ViewLine entry;
    // A line with fewer than two words, such as a blank one, adds no entry.
    if (!(words >> entry.depot >> entry.client)) continue;
    if (entry.depot.starts_with('-')) {
      entry.exclude = true;
      entry.depot.erase(0, 1);
    }
    view.push_back(std::move(entry));
  }
  return view;
}

std::string format_view(const std::vector<ViewLine>& view) {
  std::string text;
  for (const auto& line : view) {
    if (!text.empty()) text += '\n';
    // The minus goes directly before the depot path, where parse_view looks for it.
    text += (line.exclude ? "-" : "") + line.depot + " " + line.client;
  }
  return text;
}

std::vector<ViewLine> default_view(std::string_view client, std::string_view depot) {
  return {{false, "//" + std::string(depot) + "/...", "//" + std::string(client) + "/..."}};
}

std::optional<std::string> depot_to_client(const Workspace& workspace, std::string_view depot) {
  return map_through(workspace, depot, true);
}

std::optional<std::string> client_to_depot(const Workspace& workspace, std::string_view client) {
  return map_through(workspace, client, false);
}

std::string client_to_local(const Workspace& workspace, std::string_view client) {
  std::string prefix = "//" + workspace.name;
  // The "//name" prefix is cut by length without being compared, so the path must belong to this
  // workspace. For the name "ws", "//ws/a%40b" leaves "/a@b".
  std::string rest = unescape_wildcards(client.substr(std::min(client.size(), prefix.size())));
  std::string root = workspace.root;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (rest.empty() || rest == "/") return root;
  // The rest begins with a slash already, so joining it to the root "/" would double it.
  return root == "/" ? rest : root + rest;
}

std::optional<std::string> local_to_client(const Workspace& workspace, std::string_view local) {
  auto client = local_pattern_to_client(workspace, local);
  if (!client) return client;
  // Skips "//", the name and the slash after it, which is 5 characters for "ws", so that the
  // workspace name is not escaped. The minimum covers the root itself, which maps to "//ws"
  // without a last slash.
  std::size_t rest = std::min(client->size(), workspace.name.size() + 3);
  return client->substr(0, rest) + escape_wildcards(std::string_view(*client).substr(rest));
}

std::optional<std::string> local_pattern_to_client(const Workspace& workspace,
                                                   std::string_view pattern) {
  std::string root = workspace.root;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  std::string client = "//" + workspace.name;
  if (pattern == root) return client;
  // The closing slash keeps a sibling folder out: "/home/ws2/a" is not under the root "/home/ws".
  std::string folder = root == "/" ? root : root + "/";
  if (!pattern.starts_with(folder)) return std::nullopt;
  return client + "/" + std::string(pattern.substr(folder.size()));
}

std::string positional_wildcards_as_stars(std::string_view pattern) {
  std::string result;
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    if (pattern.substr(at, 2) == "%%" && at + 2 < pattern.size() && pattern[at + 2] >= '0' &&
        pattern[at + 2] <= '9') {
      result += '*';
      at += 2;
      continue;
    }
    result += pattern[at];
  }
  return result;
}

std::string absolute_path(std::string_view cwd, std::string_view path) {
  std::string joined =
      path.starts_with('/') ? std::string(path) : std::string(cwd) + "/" + std::string(path);
  std::vector<std::string> parts;
  std::istringstream segments(joined);
  std::string segment;
  while (std::getline(segments, segment, '/')) {
    if (segment.empty() || segment == ".") continue;
    // "..." is the wildcard, not a parent step.
    if (segment == "..") {
      // A parent step at the top has nothing to remove and stays at "/". From "/home/a",
      // "../b/..." gives "/home/b/...".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(segment);
  }
  std::string result;
  for (const auto& part : parts) result += "/" + part;
  return result.empty() ? "/" : result;
}

}  // namespace standin
