#include "shell/page_scheme.h"

#include <webkit2/webkit2.h>

#include "shell/app_context.h"
#include "shell/scheme_response.h"

namespace keep {

namespace {

void answer_page_request(WebKitURISchemeRequest* request, gpointer data) {
  const AppContext& context = *static_cast<const AppContext*>(data);
  Result<PageAnswer> answer =
      context.page_files->answer(webkit_uri_scheme_request_get_path(request));
  if (!answer) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, answer.error().c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  SchemeResponse response;
  response.content_type = answer.value().content_type;
  response.body = std::move(answer.value().body);
  // The page API is a user script, which the policy does not cover, so the policy needs no
  // additions.
  if (answer.value().html) {
    response.headers.emplace_back("Content-Security-Policy", std::string(context.policies.release));
  }
  finish_scheme_request(request, std::move(response));
}

}  // namespace

void register_page_scheme(WebKitWebContext* web_context, const AppContext& context) {
  const std::string scheme(config::page_scheme);
  webkit_web_context_register_uri_scheme(web_context, scheme.c_str(), answer_page_request,
                                         const_cast<AppContext*>(&context), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace keep
