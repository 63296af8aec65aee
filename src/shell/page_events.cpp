#include "shell/page_events.h"

#include <webkit2/webkit2.h>

namespace keep {

PageEvents::PageEvents(WebKitWebView* view) : view_(view) {
  g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
}

PageEvents::~PageEvents() {
  if (view_ != nullptr) {
    g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  }
}

void PageEvents::deliver(std::string_view event, const std::string& payload_json) {
  if (view_ == nullptr) return;
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&arguments, "{sv}", "event",
                        g_variant_new_take_string(g_strndup(event.data(), event.size())));
  g_variant_builder_add(&arguments, "{sv}", "payload", g_variant_new_string(payload_json.c_str()));
  // The listeners of the page API run in the page's world; a page that is not listening drops it.
  webkit_web_view_call_async_javascript_function(
      view_, "window.__keepShellEmit && window.__keepShellEmit(event, payload);", -1,
      g_variant_builder_end(&arguments), nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace keep
