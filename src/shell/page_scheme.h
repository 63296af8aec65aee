#pragma once
// The page origin: every request is answered from the compiled-in page files, HTML with the
// release content-security policy.

typedef struct _WebKitWebContext WebKitWebContext;

namespace keep {

struct AppContext;

// `context` must outlive the web context.
void register_page_scheme(WebKitWebContext* web_context, const AppContext& context);

}  // namespace keep
