/*
 * Lets a WebKit automation session drive the existing main window. Allowing automation on the web
 * context connects a handler that, for each started session, reports the program's name and
 * version and then answers requests for a view.
 */
#include "shell/automation.h"

#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app_config.h"
#include "shell/main_window.h"

namespace keep {

namespace {

// Shared by both signal handlers. The window is borrowed, so it must outlive the automation
// sessions.
struct AutomationTarget {
  MainWindow* window;
  std::string name;
  unsigned major = 0;
  unsigned minor = 0;
  unsigned micro = 0;
};

// Hands out the window's own view instead of creating one.
WebKitWebView* view_for_session(WebKitAutomationSession*, AutomationTarget* target) {
  return target->window->web_view();
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                           AutomationTarget* target) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, target->name.c_str());
  webkit_application_info_set_version(info, target->major, target->minor, target->micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(view_for_session), target);
}

}  // namespace

bool automation_requested() { return std::getenv("WEBKIT_INSPECTOR_SERVER") != nullptr; }

void allow_automation(WebKitWebContext* web_context, MainWindow& window,
                      const config::Identity& identity) {
  auto* target = new AutomationTarget{&window, std::string(identity.product_name)};
  // Parts missing from the version stay 0: "2.5" gives 2, 5, 0.
  std::sscanf(std::string(identity.version).c_str(), "%u.%u.%u", &target->major, &target->minor,
              &target->micro);
  webkit_web_context_set_automation_allowed(web_context, TRUE);
  // The closure's destroy function frees the target with the connection, so sessions may use it
  // while the context keeps this handler.
  g_signal_connect_data(
      web_context, "automation-started", G_CALLBACK(on_automation_started), target,
      [](gpointer data, GClosure*) { delete static_cast<AutomationTarget*>(data); },
      GConnectFlags(0));
}

}  // namespace keep
