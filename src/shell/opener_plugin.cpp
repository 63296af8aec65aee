/*
 * Starts xdg-open for addresses that match the URL scope, both for the page's open-url operation
 * and, when links are on, for links clicked in the view. Both paths check the scope before
 * launching, and success means only that the process started.
 */
#include <gio/gio.h>

#include <string>

#include "shell/grant_check.h"
#include "shell/plugins.h"

namespace keep {

namespace {

// xdg-open gets the address as its one argument; no shell is involved.
Status open_with_default_handler(const std::string& url) {
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  GError* error = nullptr;
  GSubprocess* child = g_subprocess_newv(argv, G_SUBPROCESS_FLAGS_NONE, &error);
  if (child == nullptr) {
    std::string text = "Could not open " + url + ": " + error->message;
    g_error_free(error);
    return fail(text);
  }
  // Reap the child when it ends; nobody waits for its result.
  g_subprocess_wait_async(
      child, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer) {
        g_subprocess_wait_finish(G_SUBPROCESS(source), result, nullptr);
        // The reference from g_subprocess_newv is dropped only here, so the object lasts until the
        // wait is over.
        g_object_unref(source);
      },
      nullptr);
  return ok_status();
}

// No file-path pattern is configured, so every path is refused.
void open_path(MainWindow&, const nlohmann::json& args, OperationReply reply) {
  reply(CommandResult::error("Not allowed to open path " + text_argument(args, "path")));
}

}  // namespace

// The lambdas copy the span, not the patterns it points to, so those must outlive the plugin.
Plugin opener_plugin(LinkOpening links, std::span<const std::string_view> url_scope) {
  auto open_url = [url_scope](MainWindow&, const nlohmann::json& args, OperationReply reply) {
    const std::string url = text_argument(args, "url");
    if (!opener_url_allowed(url_scope, url)) {
      reply(CommandResult::error("Not allowed to open url " + url));
      return;
    }
    Status opened = open_with_default_handler(url);
    reply(opened ? CommandResult::json("null") : CommandResult::error(opened.error()));
  };
  Plugin plugin{.group = "opener",
                .operations = {{"open-url", open_url}, {"open-path", open_path}},
                .link_handler = {}};
  if (links == LinkOpening::on) {
    plugin.link_handler = [url_scope](std::string_view url) {
      // The scope test comes first so that a refused address launches nothing; false lets the next
      // link handler try.
      return opener_url_allowed(url_scope, url) && open_with_default_handler(std::string(url)).ok();
    };
  }
  return plugin;
}

}  // namespace keep
