#include "shell/page_scheme.h"

#include <webkit2/webkit2.h>

#include "shell/app_context.h"
#include "shell/shell_scheme.h"

namespace keep {

void PageScheme::register_scheme(WebKitWebContext* web_context) {
  register_shell_scheme<PageScheme, &PageScheme::answer>(web_context,
                                                         std::string(config::page_scheme), this);
}

void PageScheme::answer(WebKitURISchemeRequest* request) {
  HeldRequest held = hold_request(request);
  std::string path = webkit_uri_scheme_request_get_path(request);
  // The table is immutable and shared by every worker without a lock.
  const PageFiles& files = *context_.page_files;
  const std::string policy(context_.policies.release);
  pool_.submit([held, path = std::move(path), &files, policy, queue = queue_] {
    Result<PageAnswer> answer = files.answer(path);
    queue->post([held, answer = std::move(answer), policy]() mutable {
      if (!answer) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, answer.error().c_str());
        webkit_uri_scheme_request_finish_error(held.get(), error);
        g_error_free(error);
        return;
      }
      SchemeResponse response;
      response.content_type = answer.value().content_type;
      response.body = std::move(answer.value().body);
      // The page API is a user script, which the policy does not cover: it needs no additions.
      if (answer.value().html) response.headers.emplace_back("Content-Security-Policy", policy);
      finish_scheme_request(held.get(), std::move(response));
    });
  });
}

}  // namespace keep
