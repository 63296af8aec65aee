#pragma once
// Delivers native events to the page API's listeners. Main thread only.

#include <string>
#include <string_view>

typedef struct _WebKitWebView WebKitWebView;

namespace keep {

class PageEvents {
 public:
  explicit PageEvents(WebKitWebView* view);
  ~PageEvents();
  PageEvents(const PageEvents&) = delete;
  PageEvents& operator=(const PageEvents&) = delete;

  // `payload_json` travels to the page as data and is parsed there, never spliced into code.
  void deliver(std::string_view event, const std::string& payload_json);

 private:
  WebKitWebView* view_;  // cleared by GObject when the view goes away
};

}  // namespace keep
