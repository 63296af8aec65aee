/*
 * Runs HTTPS requests with libcurl, either into memory under a size cap or straight into a file.
 * new_https_request sets the options both kinds share, the caller adds its own write callback, and
 * perform runs the transfer and turns the outcome into a status or an error text. A write callback
 * can tell libcurl no more than that it stopped, so it leaves the reason as a flag in its struct,
 * which the caller reads before settling on the error.
 */
#include "updater/https_client.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace keep::updater {

namespace {

constexpr long connect_timeout_seconds = 30;
// A transfer slower than this for the given time is given up rather than left hanging.
constexpr long low_speed_bytes = 1;
constexpr long low_speed_seconds = 60;
constexpr long piece_bytes = 256 * 1024;

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using Curl = std::unique_ptr<CURL, CurlDeleter>;

// The handle keeps pointers into this while the request runs: on_progress reads `cancelled` and
// libcurl writes its message to `error`. Callers declare it before the handle, so it is destroyed
// after it.
struct Transfer {
  const Cancelled* cancelled = nullptr;
  char error[CURL_ERROR_SIZE] = {};
};

int on_progress(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* transfer = static_cast<Transfer*>(data);
  // An empty function means that nothing can cancel; calling it untested would throw. Returning 1
  // makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which transfer_failure words as a cancelled
  // update.
  return *transfer->cancelled && (*transfer->cancelled)() ? 1 : 0;
}

Curl new_https_request(const std::string& url, Transfer& transfer) {
  static std::once_flag global_init;
  // The global setup has to come before the first handle, and call_once keeps two threads with
  // their first requests from both running it.
  std::call_once(global_init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  Curl curl(curl_easy_init());
  if (!curl) return curl;
  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
  // An answer of 400 or above then ends as CURLE_HTTP_RETURNED_ERROR, which perform lets through
  // to its status check.
  curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
  // Keeps libcurl's timeouts from using signals, which act on the whole process and not just on
  // this thread.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, connect_timeout_seconds);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, low_speed_bytes);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, low_speed_seconds);
  curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, piece_bytes);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, transfer.error);
  // libcurl is built with a fixed bundle path; OpenSSL's own variable still chooses another store.
  if (const char* store = std::getenv("SSL_CERT_FILE"); store != nullptr && *store != '\0') {
    curl_easy_setopt(handle, CURLOPT_CAINFO, store);
  }
  // libcurl calls the progress function only while this is 0; without the line a cancel would go
  // unnoticed.
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
  return curl;
}

Failure transfer_failure(CURLcode code, const Transfer& transfer) {
  if (code == CURLE_ABORTED_BY_CALLBACK) return fail("The update was cancelled");
  // The handle's buffer has the more exact message but can be left empty; the general text for the
  // code then stands in.
  const char* detail = transfer.error[0] != '\0' ? transfer.error : curl_easy_strerror(code);
  return fail(std::string("Could not reach the update server: ") + detail);
}

// Runs the request; a final status outside 2xx is a failure.
Result<long> perform(CURL* handle, const Transfer& transfer) {
  const CURLcode code = curl_easy_perform(handle);
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  // An HTTP error goes on to the status test, so a 404 is reported by its number and not as an
  // unreachable server.
  if (code != CURLE_OK && code != CURLE_HTTP_RETURNED_ERROR) {
    return transfer_failure(code, transfer);
  }
  if (status < 200 || status > 299) {
    return fail("The update server answered with status " + std::to_string(status));
  }
  return status;
}

struct BodyBuffer {
  std::string body;
  std::size_t max_body = 0;
  bool too_large = false;
};

std::size_t collect_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* buffer = static_cast<BodyBuffer*>(user);
  const std::size_t length = size * count;
  // Tested before appending, so the body stays within the cap: with max_body 100 and 90 bytes
  // held, a piece of 20 is refused whole while one of 10 still fits.
  if (buffer->body.size() + length > buffer->max_body) {
    buffer->too_large = true;
    return 0;  // ends the transfer
  }
  buffer->body.append(data, length);
  return length;
}

struct FileSink {
  CURL* handle = nullptr;
  std::FILE* file = nullptr;
  const DownloadEvents* events = nullptr;
  bool started = false;
  bool write_failed = false;

  void start() {
    // start is called for each piece and once more after the transfer; the flag keeps the event to
    // a single report.
    if (started) return;
    started = true;
    // libcurl answers -1 when the length is not known, which is passed on as 0.
    curl_off_t length = -1;
    curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (events->started) events->started(length > 0 ? static_cast<std::uint64_t>(length) : 0);
  }
};

std::size_t write_piece(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<FileSink*>(user);
  const std::size_t length = size * count;
  sink->start();
  if (std::fwrite(data, 1, length, sink->file) != length) {
    // Returning fewer bytes than were given ends the transfer; the flag lets https_download blame
    // the file and not the server.
    sink->write_failed = true;
    return 0;
  }
  if (sink->events->progress) sink->events->progress(length);
  return length;
}

}  // namespace

Result<HttpAnswer> https_get(const std::string& url, std::size_t max_body,
                             const Cancelled& cancelled) {
  Transfer transfer{.cancelled = &cancelled};
  Curl curl = new_https_request(url, transfer);
  if (!curl) return fail("Could not start an HTTPS request");
  BodyBuffer buffer{.body = {}, .max_body = max_body, .too_large = false};
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, collect_body);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &buffer);
  auto status = perform(curl.get(), transfer);
  if (!status) {
    // A body over the cap reaches this point as a plain libcurl write error, so the flag chooses
    // the text.
    if (buffer.too_large) return fail("The update server's answer is too large");
    return status.failure();
  }
  return HttpAnswer{.status = status.value(), .body = std::move(buffer.body)};
}

Status https_download(const std::string& url, const std::filesystem::path& file,
                      const DownloadEvents& events, const Cancelled& cancelled) {
  Transfer transfer{.cancelled = &cancelled};
  Curl curl = new_https_request(url, transfer);
  if (!curl) return fail("Could not start an HTTPS request");
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "wb"), std::fclose);
  if (!out) return fail("Could not write the downloaded update to " + file.string());
  FileSink sink{.handle = curl.get(), .file = out.get(), .events = &events};
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, write_piece);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &sink);
  auto status = perform(curl.get(), transfer);
  if (sink.write_failed) return fail("Could not write the downloaded update to " + file.string());
  if (!status) return status.failure();
  sink.start();  // an empty package still reports its start
  // fwrite may have left the last bytes in the stream's buffer, so a full disk can first show
  // here.
  if (std::fflush(out.get()) != 0) {
    return fail("Could not write the downloaded update to " + file.string());
  }
  return ok_status();
}

}  // namespace keep::updater
