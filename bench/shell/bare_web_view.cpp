// The bare web view: a GTK window holding a WebKitWebView with default settings and a small page.
// The baseline of the shell's memory and start-up figures. Prints "painted <epoch ms>" once the
// page has painted, then stays until it is ended.
#include <webkit2/webkit2.h>

#include <cstdio>

namespace {

constexpr const char* page =
    "<!doctype html><body style='background:#1b1f27;color:#fff;font:16px sans-serif'>"
    "<h1>Bare web view</h1><script>requestAnimationFrame(() => requestAnimationFrame(() => {"
    "document.title = String(performance.timeOrigin + performance.now()); }));</script>";

void on_title(WebKitWebView* view, GParamSpec*, gpointer) {
  const char* title = webkit_web_view_get_title(view);
  if (title == nullptr || *title == '\0') return;
  std::printf("painted %s\n", title);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "notify::title", G_CALLBACK(on_title), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), page, "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
