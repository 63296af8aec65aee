// Loaded into the web process: takes a large JSON answer the program hands over as a sealed memory
// file and gives its text to the page API in one piece. Scheme answers reach the page 8 KiB per
// main-loop turn; this is one mapping and one string.

#include <gio/gunixfdlist.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include "app_config.h"
#include "shell/json_hand_over.h"

namespace {

// Each page keeps the script context of its main frame's current document under this key.
constexpr const char* main_context_key = "keep-main-frame-context";

// The mapped text of `fd`, or null when it cannot be read.
GBytes* mapped_text(int fd) {
  struct stat file {};
  if (fstat(fd, &file) != 0 || file.st_size <= 0) return nullptr;
  const auto size = static_cast<std::size_t>(file.st_size);
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (text == MAP_FAILED) return nullptr;
  struct Mapping {
    void* start;
    std::size_t size;
  };
  return g_bytes_new_with_free_func(
      text, size,
      +[](gpointer mapping) {
        auto* whole = static_cast<Mapping*>(mapping);
        munmap(whole->start, whole->size);
        delete whole;
      },
      new Mapping{text, size});
}

// Gives `text` to the page API of the main frame as the answer of call `call`; false when no call
// of that page waits for it.
bool hand_to_page(WebKitWebPage* page, const char* call, GBytes* text) {
  const char* uri = webkit_web_page_get_uri(page);
  if (uri == nullptr || !keep::config::on_page_origin(uri)) return false;
  auto* context = static_cast<JSCContext*>(g_object_get_data(G_OBJECT(page), main_context_key));
  if (context == nullptr) return false;
  JSCValue* hook = jsc_context_get_value(context, keep::json_hand_over_hook);
  bool taken = false;
  if (jsc_value_is_function(hook)) {
    // UTF-8 made into one string; all-ASCII text becomes an 8-bit string, which JSON.parse reads
    // fastest.
    JSCValue* answer = jsc_value_new_string_from_bytes(context, text);
    JSCValue* result =
        jsc_value_function_call(hook, G_TYPE_STRING, call, JSC_TYPE_VALUE, answer, G_TYPE_NONE);
    taken = jsc_value_is_boolean(result) && jsc_value_to_boolean(result);
    g_object_unref(result);
    g_object_unref(answer);
  }
  g_object_unref(hook);
  return taken;
}

// The text of the one file of `message`, mapped; null when there is none to read.
GBytes* message_text(WebKitUserMessage* message) {
  GUnixFDList* files = webkit_user_message_get_fd_list(message);
  if (files == nullptr || g_unix_fd_list_get_length(files) != 1) return nullptr;
  const int fd = g_unix_fd_list_get(files, 0, nullptr);  // a duplicate of our own
  if (fd < 0) return nullptr;
  GBytes* text = mapped_text(fd);
  close(fd);
  return text;
}

gboolean on_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
  if (g_strcmp0(webkit_user_message_get_name(message), keep::json_hand_over_message) != 0) {
    return FALSE;
  }
  GVariant* parameters = webkit_user_message_get_parameters(message);
  bool taken = false;
  if (parameters != nullptr && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(s)"))) {
    if (GBytes* text = message_text(message)) {
      const char* call = nullptr;
      g_variant_get(parameters, "(&s)", &call);
      taken = hand_to_page(page, call, text);
      g_bytes_unref(text);
    }
  }
  webkit_user_message_send_reply(
      message, webkit_user_message_new(keep::json_hand_over_message, g_variant_new_boolean(taken)));
  return TRUE;
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  g_signal_connect(extension, "page-created",
                   G_CALLBACK(+[](WebKitWebExtension*, WebKitWebPage* page, gpointer) {
                     g_signal_connect(page, "user-message-received", G_CALLBACK(on_message),
                                      nullptr);
                   }),
                   nullptr);
  // The page API lives in the main frame's document of the default world.
  g_signal_connect(
      webkit_script_world_get_default(), "window-object-cleared",
      G_CALLBACK(+[](WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
        if (!webkit_frame_is_main_frame(frame)) return;
        g_object_set_data_full(G_OBJECT(page), main_context_key,
                               webkit_frame_get_js_context_for_script_world(frame, world),
                               g_object_unref);
      }),
      nullptr);
}
