#pragma once
// The page's files, compiled in Brotli-compressed, and how a request of the page origin is
// answered.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "core/result.h"

namespace keep {

struct PageFileEntry {
  std::string_view path;  // begins with "/"
  const unsigned char* compressed;
  std::size_t compressed_size;
};

struct PageAnswer {
  std::string path;  // the table path that was served
  std::string body;
  std::string content_type;
  bool html;
};

class PageFiles {
 public:
  explicit PageFiles(std::span<const PageFileEntry> table) : table_(table) {}

  // Answers a request path of the page origin; a path naming no file receives "index.html".
  Result<PageAnswer> answer(std::string_view request_path) const;

 private:
  const PageFileEntry* find(std::string_view path) const;

  std::span<const PageFileEntry> table_;
};

// The table the build generated from the page's build output.
std::span<const PageFileEntry> compiled_page_files();

}  // namespace keep
