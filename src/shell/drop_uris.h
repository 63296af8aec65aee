#pragma once
// Files dragged onto the window arrive as a text/uri-list; the page receives local paths.

#include <string>
#include <string_view>
#include <vector>

namespace keep {

// The local paths of the list's file: URIs (empty host or "localhost"), percent-escapes decoded,
// in list order; bytes that are not UTF-8 become U+FFFD. Comment lines, other schemes and remote
// hosts are left out.
std::vector<std::string> local_paths_from_uri_list(std::string_view uri_list);

}  // namespace keep
