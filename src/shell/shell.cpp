#include "shell/shell.h"

#include <webkit2/webkit2.h>

#include <filesystem>
#include <string>

#include "core/process.h"
#include "core/worker_pool.h"
#include "shell/automation.h"
#include "shell/file_drops.h"
#include "shell/main_window.h"
#include "shell/page_api_script.h"
#include "shell/page_events.h"
#include "shell/page_scheme.h"
#include "shell/plugins.h"
#include "shell/program_path.h"
#include "shell/shell_app_handle.h"

namespace keep {

namespace {

int shell_exit_code = 0;

std::string user_folder(const char* base, const config::Identity& identity) {
  return (std::filesystem::path(base) / std::string(identity.bundle_identifier)).string();
}

// The web process gives back what it no longer uses (caches, freed malloc pages) once it holds
// well over an idle page, as after a run of large models, rather than only near the machine's
// limits; it collects its garbage at once only near the memory limit, and is never ended for it.
WebKitMemoryPressureSettings* new_memory_pressure_settings() {
  constexpr unsigned limit_mb = 1000;
  WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(settings, limit_mb);
  // The strict threshold first: the conservative one must stay below it.
  webkit_memory_pressure_settings_set_strict_threshold(settings, 0.9);
  webkit_memory_pressure_settings_set_conservative_threshold(settings, 0.2);
  webkit_memory_pressure_settings_set_kill_threshold(settings, 0);
  webkit_memory_pressure_settings_set_poll_interval(settings, 10);
  return settings;
}

// Local storage and caches live in the user's own folders, named by the bundle identifier.
WebKitWebContext* new_web_context(const config::Identity& identity) {
  // The page's script heap is collected whole each time rather than by generations: a refresh or a
  // workspace switch of 50,000 files leaves the previous lists behind as old objects, which a
  // collection of young objects never reaches, so the web process grew by about 100 MB a switch.
  // Set before the web process starts, which takes our environment; a user's own setting stands.
  g_setenv("JSC_useGenerationalGC", "0", FALSE);
  const std::string data = user_folder(g_get_user_data_dir(), identity);
  const std::string cache = user_folder(g_get_user_cache_dir(), identity);
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  WebKitMemoryPressureSettings* pressure = new_memory_pressure_settings();
  auto* web_context =
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager,
                                      "memory-pressure-settings", pressure, nullptr));
  webkit_memory_pressure_settings_free(pressure);
  g_object_unref(manager);
  // The web process loads the extension that hands large answers over from beside the program;
  // without it they are fetched.
  g_signal_connect(web_context, "initialize-web-extensions",
                   G_CALLBACK(+[](WebKitWebContext* context, gpointer) {
                     const auto folder = program_path().parent_path() / "web-extensions";
                     webkit_web_context_set_web_extensions_directory(context, folder.c_str());
                   }),
                   nullptr);
  return web_context;
}

// The page API goes into the main frame only, with the channel's token that no other frame has.
WebKitUserContentManager* new_content_with_page_api(const std::string& channel_token) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  std::string source = page_api_script();
  constexpr std::string_view placeholder = "__KEEP_CHANNEL_TOKEN__";
  source.replace(source.find(placeholder), placeholder.size(), channel_token);
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  return content;
}

}  // namespace

ShellBuilder& ShellBuilder::plugin(Plugin plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

ShellBuilder& ShellBuilder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

ShellBuilder& ShellBuilder::manage(std::unique_ptr<AppState> state) {
  state_ = std::move(state);
  return *this;
}

ShellBuilder& ShellBuilder::invoke_handler(CommandHandler handler) {
  handler_ = handler;
  return *this;
}

Result<int> ShellBuilder::run(AppContext context) && {
  if (!state_ || handler_ == nullptr) return fail("the shell has no state or command handler");
  g_set_prgname(std::string(context.identity.product_name).c_str());
  if (!gtk_init_check(nullptr, nullptr)) {
    return fail("no display: the window cannot be opened (is DISPLAY or WAYLAND_DISPLAY set?)");
  }
  g_set_application_name(std::string(context.window.title).c_str());

  std::vector<Plugin> plugins{window_operations(), event_operations()};
  std::vector<LinkHandler> link_handlers;
  for (Plugin& plugin : plugins_) {
    if (plugin.link_handler) link_handlers.push_back(plugin.link_handler);
    plugins.push_back(std::move(plugin));
  }

  WebKitWebContext* web_context = new_web_context(context.identity);
  const std::string channel_token = random_token();
  WebKitUserContentManager* content = new_content_with_page_api(channel_token);
  const bool automated = automation_requested();
  MainWindow window(context, web_context, content, std::move(link_handlers), automated);
  if (automated) allow_automation(web_context, window, context.identity);

  auto queue = std::make_shared<MainThreadQueue>();
  auto events = std::make_shared<PageEvents>(window.web_view());
  report_file_drops(window.web_view(),
                    [events](std::string payload) { events->deliver(drag_drop_event, payload); });

  WorkerPool pool;
  CommandHost host{*state_, pool};
  IpcChannel channel(host, handler_, plugins, context.grants, queue, window, channel_token);
  channel.register_channel(web_context, content);
  g_object_unref(content);
  PageScheme page_scheme(context, queue);
  page_scheme.register_scheme(web_context);

  window.on_destroyed([] { gtk_main_quit(); });
  if (setup_) setup_(std::make_shared<ShellAppHandle>(queue, events));
  window.load_start_page();
  gtk_main();
  // The program ends now: no queued command starts and no p4 outlives the window.
  end_child_processes();
  g_object_unref(web_context);
  return shell_exit_code;
}

void end_shell(int exit_code) {
  shell_exit_code = exit_code;
  gtk_main_quit();
}

}  // namespace keep
