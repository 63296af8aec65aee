#include "shell/drop_uris.h"

#include "core/text_decoding.h"
#include "shell/percent_decoding.h"

namespace keep {

namespace {

std::string_view without_line_end(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
  return line;
}

// "file:///p" and "file://localhost/p" name local files; any other host does not.
bool local_file_path(std::string_view uri, std::string& path) {
  constexpr std::string_view scheme = "file://";
  if (uri.substr(0, scheme.size()) != scheme) return false;
  uri.remove_prefix(scheme.size());
  std::size_t slash = uri.find('/');
  if (slash == std::string_view::npos) return false;
  std::string_view host = uri.substr(0, slash);
  if (!host.empty() && host != "localhost") return false;
  std::string_view encoded = uri.substr(slash);
  if (std::size_t end = encoded.find_first_of("?#"); end != std::string_view::npos) {
    encoded = encoded.substr(0, end);
  }
  path = percent_decoded(encoded);
  // A NUL cannot be part of a path; such an entry is not a file.
  if (path.find('\0') != std::string::npos) return false;
  // The page gets text: a name that is not UTF-8 is shown as the file manager shows it.
  path = decode_utf8_lossy(path);
  return true;
}

}  // namespace

std::vector<std::string> local_paths_from_uri_list(std::string_view uri_list) {
  std::vector<std::string> paths;
  while (!uri_list.empty()) {
    std::size_t end = uri_list.find('\n');
    std::string_view line = without_line_end(uri_list.substr(0, end));
    uri_list.remove_prefix(end == std::string_view::npos ? uri_list.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    std::string path;
    if (local_file_path(line, path)) paths.push_back(std::move(path));
  }
  return paths;
}

}  // namespace keep
