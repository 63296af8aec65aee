/*
 * Turns GTK's drag signals on the web view into JSON payloads for `emit`. The motion and drop
 * handlers only request the URI list; its paths arrive later in on_data, which tells an enter from
 * a drop by the flags in the DropState the handlers share. A leave waits for an idle turn, so that
 * a drop right behind it can mark itself first. Drags that do not offer text/uri-list are left to
 * WebKit.
 */
#include "shell/file_drops.h"

#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>

#include "shell/drop_uris.h"

namespace keep {

namespace {

struct DropState {
  std::function<void(std::string)> emit;
  GdkAtom uri_list = gdk_atom_intern_static_string("text/uri-list");
  // True from the first motion with files until the drop's data arrives or a leave is reported;
  // on_data ignores data outside that span.
  bool inside = false;
  bool dropping = false;
  // Source id of the queued leave, or 0 for none. It is reset whenever the source ends, because
  // g_source_remove needs an id that still exists.
  guint pending_leave = 0;
};

bool carries_files(GdkDragContext* context, const DropState& state) {
  for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next) {
    if (GDK_POINTER_TO_ATOM(target->data) == state.uri_list) return true;
  }
  return false;
}

void emit_event(DropState& state, const char* type, const std::vector<std::string>* paths) {
  nlohmann::json payload{{"type", type}};
  if (paths != nullptr) payload["paths"] = *paths;
  state.emit(payload.dump());
}

gboolean on_motion(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time,
                   DropState* state) {
  if (!carries_files(context, *state)) return FALSE;
  if (state->pending_leave != 0) {  // the pointer came back before the leave was reported
    g_source_remove(state->pending_leave);
    state->pending_leave = 0;
  }
  if (!state->inside) {
    state->inside = true;
    gtk_drag_get_data(widget, context, state->uri_list, time);  // "enter" once the paths arrive
  } else {
    emit_event(*state, "over", nullptr);
  }
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

// GTK sends a leave right before every drop, so a leave is reported only if no drop follows.
void on_leave(GtkWidget*, GdkDragContext* context, guint, DropState* state) {
  if (!state->inside || !carries_files(context, *state)) return;
  state->pending_leave = g_idle_add(
      [](gpointer data) -> gboolean {
        auto* state = static_cast<DropState*>(data);
        state->pending_leave = 0;
        if (state->inside && !state->dropping) {
          state->inside = false;
          emit_event(*state, "leave", nullptr);
        }
        return G_SOURCE_REMOVE;
      },
      state);
}

gboolean on_drop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time,
                 DropState* state) {
  if (!carries_files(context, *state)) return FALSE;
  // Makes the leave queued just before skip its report and keep `inside` true, which on_data needs
  // to accept the list requested here.
  state->dropping = true;
  gtk_drag_get_data(widget, context, state->uri_list, time);
  return TRUE;
}

void on_data(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint,
             guint time, DropState* state) {
  if (!state->inside || gtk_selection_data_get_target(data) != state->uri_list) return;
  const guchar* raw = gtk_selection_data_get_data(data);
  const gint length = gtk_selection_data_get_length(data);
  // A missing or empty list still produces its event, with an empty `paths` array.
  const std::vector<std::string> paths =
      raw != nullptr && length > 0 ? local_paths_from_uri_list({reinterpret_cast<const char*>(raw),
                                                                static_cast<std::size_t>(length)})
                                   : std::vector<std::string>{};
  if (state->dropping) {
    state->dropping = false;
    state->inside = false;
    emit_event(*state, "drop", &paths);
    // Success, but no deletion: the drag was accepted as a copy, so the source keeps its files.
    gtk_drag_finish(context, TRUE, FALSE, time);
  } else {
    emit_event(*state, "enter", &paths);
    // The first motion only requested the data, so its "over" is sent here, after the "enter".
    emit_event(*state, "over", nullptr);
  }
  // This signal has no return value to claim it with, so later handlers are kept off by stopping
  // the emission.
  g_signal_stop_emission_by_name(widget, "drag-data-received");
}

}  // namespace

void report_file_drops(WebKitWebView* view, std::function<void(std::string payload_json)> emit) {
  auto* state = new DropState{};
  state->emit = std::move(emit);
  // The view owns the state. A queued leave is removed first, as it would otherwise run with a
  // deleted pointer.
  g_object_set_data_full(G_OBJECT(view), "keep-file-drops", state, [](gpointer data) {
    auto* state = static_cast<DropState*>(data);
    if (state->pending_leave != 0) g_source_remove(state->pending_leave);
    delete state;
  });
  // Handlers run before WebKit's own, and a handled file drag never reaches the page as DOM events.
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_motion), state);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_leave), state);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drop), state);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_data), state);
}

}  // namespace keep
