/*
 * Finds a request path in the compiled-in table, decompresses the match in full and names its
 * content type. A request is tried under several table paths, ending with the start page, so an
 * unknown path still receives HTML. Nothing is cached or modified, so several workers may call
 * answer at once.
 */
#include "shell/page_files.h"

#include <brotli/decode.h>

#include <array>
#include <cstdint>

#include "shell/percent_decoding.h"

namespace keep {

namespace {

Result<std::string> decompress(const PageFileEntry& entry) {
  std::string out;
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (state == nullptr) return fail("Could not decompress page file " + std::string(entry.path));
  const std::uint8_t* next_in = entry.compressed;
  std::size_t available_in = entry.compressed_size;
  std::array<std::uint8_t, 65536> buffer;
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  // The decoder refills the 64 KiB buffer until the stream ends: a file of 100,000 bytes may
  // arrive as 65,536 and then 34,464. Input that ends too soon stops the loop with a
  // needs-more-input result, which the check below turns into a failure.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::uint8_t* next_out = buffer.data();
    std::size_t available_out = buffer.size();
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out,
                                           &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - available_out);
  }
  BrotliDecoderDestroyInstance(state);
  if (result != BROTLI_DECODER_RESULT_SUCCESS) {
    return fail("Could not decompress page file " + std::string(entry.path));
  }
  return out;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string content_type_of(std::string_view path) {
  struct Type {
    std::string_view extension;
    std::string_view content_type;
  };
  static constexpr std::array types{
      Type{".html", "text/html"},        Type{".js", "text/javascript"},
      Type{".mjs", "text/javascript"},   Type{".css", "text/css"},
      Type{".svg", "image/svg+xml"},     Type{".png", "image/png"},
      Type{".json", "application/json"}, Type{".wasm", "application/wasm"},
  };
  for (const Type& type : types) {
    if (ends_with(path, type.extension)) return std::string(type.content_type);
  }
  return "application/octet-stream";
}

}  // namespace

const PageFileEntry* PageFiles::find(std::string_view path) const {
  for (const PageFileEntry& entry : table_) {
    if (entry.path == path) return &entry;
  }
  return nullptr;
}

Result<PageAnswer> PageFiles::answer(std::string_view request_path) const {
  if (ends_with(request_path, "/")) request_path.remove_suffix(1);
  std::string path = percent_decoded(request_path);
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  if (path.empty()) path = "index.html";

  // For "/viewer/" these are /viewer, /viewer.html, /viewer/index.html and /index.html; the first
  // one present in the table wins.
  const std::array candidates{"/" + path, "/" + path + ".html", "/" + path + "/index.html",
                              std::string("/index.html")};
  for (const std::string& candidate : candidates) {
    const PageFileEntry* entry = find(candidate);
    if (entry == nullptr) continue;
    Result<std::string> body = decompress(*entry);
    // An entry that fails to decompress is reported, not replaced by a later candidate.
    if (!body) return body.failure();
    // The type follows the file found, not the request: "/viewer" served from /viewer.html is
    // HTML.
    std::string content_type = content_type_of(candidate);
    bool html = content_type == "text/html";
    return PageAnswer{candidate, std::move(body).value(), std::move(content_type), html};
  }
  return fail("No page file for " + path);
}

}  // namespace keep
