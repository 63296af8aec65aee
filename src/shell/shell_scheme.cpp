/*
 * Ties a URI scheme to a handler and sends the handler's answers back to WebKit. A handler that
 * answers later keeps its request through hold_request; finish_scheme_request then wraps the body
 * in a stream, adds status and headers, and completes the request.
 */
#include "shell/shell_scheme.h"

#include <webkit2/webkit2.h>

namespace keep {

namespace {

const char* reason_phrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    default:
      return "Internal Server Error";
  }
}

}  // namespace

void register_shell_scheme(WebKitWebContext* web_context, const std::string& scheme,
                           SchemeHandler handler, void* data) {
  webkit_web_context_register_uri_scheme(web_context, scheme.c_str(), handler, data, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

HeldRequest hold_request(WebKitURISchemeRequest* request) {
  // Takes a reference of its own; the deleter drops it when the last copy of the pointer goes.
  return HeldRequest(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)), g_object_unref);
}

void finish_scheme_request(WebKitURISchemeRequest* request, SchemeResponse response) {
  // Moved to the heap because the stream is read after this function returns; the GBytes points
  // into this string and deletes it with its last reference.
  auto* body = new std::string(std::move(response.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer data) { delete static_cast<std::string*>(data); },
      body);
  const gint64 length = static_cast<gint64>(g_bytes_get_size(bytes));
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  // The stream holds its own reference, so the body stays alive.
  g_bytes_unref(bytes);

  WebKitURISchemeResponse* answer = webkit_uri_scheme_response_new(stream, length);
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(answer, static_cast<guint>(response.status),
                                        reason_phrase(response.status));
  webkit_uri_scheme_response_set_content_type(answer, response.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Sets a single Content-Type, whereas the append below keeps repeated names as separate headers.
  soup_message_headers_replace(headers, "Content-Type", response.content_type.c_str());
  for (const auto& [name, value] : response.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  // The response takes ownership of the headers, so they are not released here.
  webkit_uri_scheme_response_set_http_headers(answer, headers);
  webkit_uri_scheme_request_finish_with_response(request, answer);
  g_object_unref(answer);
}

}  // namespace keep
