/*
 * Builds the GTK window around one WebKit view and decides what presses and navigations in that
 * view may do. The constructor connects signals to handlers that receive the object's address, so
 * it must not move while the window lives. A primary press is copied into last_press_, from which
 * start_dragging can later begin a move. Navigation within the page origin proceeds; other
 * navigations and new windows are refused, after a clicked link has been offered to the link
 * handlers.
 */
#include "shell/main_window.h"

#include <string_view>

#include "shell/app_context.h"
#include "shell/window_icon.h"

namespace keep {

namespace {

// Width of the band along the window's border where a primary press resizes the undecorated window.
constexpr int resize_border = 6;

GdkPixbuf* window_icon(std::span<const unsigned char> rgba) {
  // The pixbuf borrows the RGBA bytes without copying them, and the null destroy function leaves
  // them to their owner, so they must outlive it. A pixel takes 4 bytes, so a row 32 pixels wide
  // would span 128.
  return gdk_pixbuf_new_from_data(rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, window_icon_size,
                                  window_icon_size, window_icon_size * 4, nullptr, nullptr);
}

}  // namespace

MainWindow::MainWindow(const AppContext& context, WebKitWebContext* web_context,
                       WebKitUserContentManager* content, std::vector<LinkHandler> link_handlers,
                       bool controlled_by_automation)
    : label_(context.window.label), link_handlers_(std::move(link_handlers)) {
  const config::WindowConfig& config = context.window;
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window_, std::string(config.title).c_str());
  gtk_window_set_default_size(window_, config.width, config.height);
  GdkGeometry hints{};
  hints.min_width = config.min_width;
  hints.min_height = config.min_height;
  gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
  if (config.centred) gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  gtk_window_set_decorated(window_, config.decorations);
  gtk_window_set_resizable(window_, config.resizable);
  gtk_window_set_accept_focus(window_, config.focused);
  GdkPixbuf* icon = window_icon(context.window_icon);
  gtk_window_set_icon(window_, icon);
  g_object_unref(icon);

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_javascript(settings, TRUE);
  // Composited layers cost the web process over 100 MB and a hundred threads under software GL,
  // and delay the first paint. WebGL keeps working without them (its frames are copied into the
  // page), which the 3D viewer is the one user of.
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // The web context, content manager and automation flag can only be given at construction, hence
  // g_object_new rather than setters. The container then takes over the view's floating reference,
  // so destroying the window destroys the view too.
  view_ = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "user-content-manager", content, "settings",
      settings, "is-controlled-by-automation", controlled_by_automation, nullptr));
  g_object_unref(settings);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));

  // The page has its own context menu; the web view's is never shown.
  g_signal_connect(view_, "context-menu", G_CALLBACK(+[] { return TRUE; }), nullptr);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(on_button_press), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  // window.close() in the page, and the end of an automation session, close the window.
  g_signal_connect_swapped(view_, "close", G_CALLBACK(gtk_widget_destroy), window_);
  // The pointers are cleared before the callback runs, so that it, and the destructor later, find
  // window_ null and the window is not destroyed twice.
  g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, MainWindow* self) {
                     self->window_ = nullptr;
                     self->view_ = nullptr;
                     if (self->destroyed_) self->destroyed_();
                   }),
                   this);
}

MainWindow::~MainWindow() {
  if (last_press_ != nullptr) gdk_event_free(last_press_);
  // Destroying the window below still emits the destroy signal, whose handler would call this
  // callback, so it is emptied first.
  destroyed_ = nullptr;  // the event loop has ended already
  if (window_ != nullptr) gtk_widget_destroy(GTK_WIDGET(window_));
}

void MainWindow::load_start_page() {
  const std::string uri =
      std::string(config::page_origin) + "/" + std::string(config::main_window().start_page);
  gtk_widget_show_all(GTK_WIDGET(window_));
  webkit_web_view_load_uri(view_, uri.c_str());
}

void MainWindow::minimize() { gtk_window_iconify(window_); }

void MainWindow::toggle_maximize() {
  if (gtk_window_is_maximized(window_)) {
    gtk_window_unmaximize(window_);
  } else {
    gtk_window_maximize(window_);
  }
}

void MainWindow::close() { gtk_widget_destroy(GTK_WIDGET(window_)); }

void MainWindow::start_dragging() {
  // A move drag needs the button, root position and time of a real press; before the first primary
  // press there is none, so the call does nothing.
  if (last_press_ == nullptr) return;
  const GdkEventButton& press = last_press_->button;
  gtk_window_begin_move_drag(window_, static_cast<gint>(press.button),
                             static_cast<gint>(press.x_root), static_cast<gint>(press.y_root),
                             press.time);
}

gboolean MainWindow::on_button_press(GtkWidget*, GdkEventButton* event, MainWindow* self) {
  if (event->button != GDK_BUTTON_PRIMARY) return FALSE;
  // The event belongs to GTK and may be gone after the signal, while the page asks for a drag
  // later, so a copy is kept and the previous one freed.
  if (self->last_press_ != nullptr) gdk_event_free(self->last_press_);
  self->last_press_ = gdk_event_copy(reinterpret_cast<GdkEvent*>(event));
  // TRUE keeps the press from the page once a resize has begun; FALSE passes it on.
  return self->resize_from_edge(event) ? TRUE : FALSE;
}

bool MainWindow::resize_from_edge(GdkEventButton* event) {
  // The second and third clicks of a multiple click bring extra events with types of their own, so
  // only a plain press starts a resize.
  if (event->type != GDK_BUTTON_PRESS || gtk_window_is_maximized(window_)) return false;
  int width = 0;
  int height = 0;
  gtk_window_get_size(window_, &width, &height);
  const bool left = event->x < resize_border;
  const bool right = event->x >= width - resize_border;
  const bool top = event->y < resize_border;
  const bool bottom = event->y >= height - resize_border;
  GdkWindowEdge edge;
  // In a window 800 wide, x below 6 is left and x from 794 is right. Corners are tested first
  // because they also satisfy a single side: a press at x 3, y 2 gives north-west, not north.
  if (top && left)
    edge = GDK_WINDOW_EDGE_NORTH_WEST;
  else if (top && right)
    edge = GDK_WINDOW_EDGE_NORTH_EAST;
  else if (bottom && left)
    edge = GDK_WINDOW_EDGE_SOUTH_WEST;
  else if (bottom && right)
    edge = GDK_WINDOW_EDGE_SOUTH_EAST;
  else if (top)
    edge = GDK_WINDOW_EDGE_NORTH;
  else if (bottom)
    edge = GDK_WINDOW_EDGE_SOUTH;
  else if (left)
    edge = GDK_WINDOW_EDGE_WEST;
  else if (right)
    edge = GDK_WINDOW_EDGE_EAST;
  else
    return false;
  gtk_window_begin_resize_drag(window_, edge, static_cast<gint>(event->button),
                               static_cast<gint>(event->x_root), static_cast<gint>(event->y_root),
                               event->time);
  return true;
}

bool MainWindow::open_link_elsewhere(WebKitNavigationAction* action) {
  if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED ||
      webkit_navigation_action_get_mouse_button(action) != GDK_BUTTON_PRIMARY) {
    return false;
  }
  const guint modifiers = webkit_navigation_action_get_modifiers(action);
  if ((modifiers & (GDK_META_MASK | GDK_MOD1_MASK)) != 0) return false;
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // The first handler to accept ends the search, so one click opens a link at most once.
  for (const LinkHandler& handler : link_handlers_) {
    if (handler(uri)) return true;
  }
  return false;
}

gboolean MainWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type, MainWindow* self) {
  // Response decisions are left to WebKit's default handling. They are also of a different class,
  // so this return must come before the cast to a navigation decision.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && config::on_page_origin(uri)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  // Nothing leaves the page origin in this view: no new windows, no navigation elsewhere. A link
  // the user clicked goes to the system's handler instead, when the opener accepts it.
  self->open_link_elsewhere(action);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace keep
