#pragma once
// HTTPS requests over libcurl with the system's certificate store; no other protocol, also not on
// a redirect. A `Cancelled` answering true ends a running transfer.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "core/result.h"

namespace keep::updater {

using Cancelled = std::function<bool()>;

struct HttpAnswer {
  long status = 0;  // a success (2xx); anything else is a failure
  std::string body;
};

// A small document such as the release manifest; the body is capped at `max_body` bytes.
Result<HttpAnswer> https_get(const std::string& url, std::size_t max_body,
                             const Cancelled& cancelled);

struct DownloadEvents {
  std::function<void(std::uint64_t content_length)> started;  // 0 when the size is unknown
  std::function<void(std::uint64_t chunk_length)> progress;
};

// Streams the body into `file`: `started` once the answer's headers are in, then `progress` for
// every piece written.
Status https_download(const std::string& url, const std::filesystem::path& file,
                      const DownloadEvents& events, const Cancelled& cancelled);

}  // namespace keep::updater
