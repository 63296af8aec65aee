#pragma once
// Finishing a request of one of the shell's URI schemes with a status, content type, headers and
// body.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;

namespace keep {

struct SchemeResponse {
  int status = 200;
  std::string content_type;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// Main thread only. The body is handed to WebKit without a copy.
void finish_scheme_request(WebKitURISchemeRequest* request, SchemeResponse response);

}  // namespace keep
