#pragma once
// The shell's URI schemes: registered as secure and CORS-enabled, their requests held while a
// worker prepares the answer, and finished with a status, content type, headers and body.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;
typedef struct _WebKitWebContext WebKitWebContext;

namespace keep {

struct SchemeResponse {
  int status = 200;
  std::string content_type;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

using SchemeHandler = void (*)(WebKitURISchemeRequest* request, void* data);

// `data` must outlive the web context.
void register_shell_scheme(WebKitWebContext* web_context, const std::string& scheme,
                           SchemeHandler handler, void* data);

// The same for a member function answering the scheme's requests; `owner` must outlive the context.
template <class Owner, void (Owner::*answer)(WebKitURISchemeRequest*)>
void register_shell_scheme(WebKitWebContext* web_context, const std::string& scheme, Owner* owner) {
  register_shell_scheme(
      web_context, scheme,
      [](WebKitURISchemeRequest* request, void* data) {
        (static_cast<Owner*>(data)->*answer)(request);
      },
      owner);
}

// Keeps a request alive until it is finished, possibly after a hop through a worker.
using HeldRequest = std::shared_ptr<WebKitURISchemeRequest>;
HeldRequest hold_request(WebKitURISchemeRequest* request);

// Main thread only. The body is handed to WebKit without a copy.
void finish_scheme_request(WebKitURISchemeRequest* request, SchemeResponse response);

}  // namespace keep
