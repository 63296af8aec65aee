#pragma once
// The window "main" and its web view: creation from the configuration, window control for the page,
// resize edges of the undecorated window, link and navigation policy. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/shell_operation.h"

namespace keep {

struct AppContext;

class MainWindow {
 public:
  // Creates the window and its view (not yet showing the page); `content` carries the page API.
  MainWindow(const AppContext& context, WebKitWebContext* web_context,
             WebKitUserContentManager* content, std::vector<LinkHandler> link_handlers,
             bool controlled_by_automation);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  void load_start_page();

  GtkWindow* gtk_window() const { return window_; }
  WebKitWebView* web_view() const { return view_; }
  const std::string& label() const { return label_; }

  void minimize();
  void toggle_maximize();
  void close();
  // Moves the window with the pointer, from the last primary-button press in the view.
  void start_dragging();

  // Called once the window is gone (closed by the user, the page or automation).
  void on_destroyed(std::function<void()> callback) { destroyed_ = std::move(callback); }

 private:
  static gboolean on_button_press(GtkWidget* widget, GdkEventButton* event, MainWindow* self);
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, MainWindow* self);
  bool resize_from_edge(GdkEventButton* event);
  bool open_link_elsewhere(WebKitNavigationAction* action);

  std::string label_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GdkEvent* last_press_ = nullptr;
  std::vector<LinkHandler> link_handlers_;
  std::function<void()> destroyed_;
};

}  // namespace keep
