#pragma once
// Files dragged from the system onto the web view are taken from WebKit and reported to the page
// as drag-and-drop events with local paths: enter (with paths), over, drop (with paths), leave.

#include <functional>
#include <string>

typedef struct _WebKitWebView WebKitWebView;

namespace keep {

// The event name under which the page API's onDragDropEvent listens.
inline constexpr const char* drag_drop_event = "keep://drag-drop";

// `emit` receives each event's JSON payload on the main thread. Lives as long as the view.
void report_file_drops(WebKitWebView* view, std::function<void(std::string payload_json)> emit);

}  // namespace keep
