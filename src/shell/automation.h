#pragma once
// Lets WebKitWebDriver drive the program: set up when WEBKIT_INSPECTOR_SERVER is present, which
// the driver sets when it launches the program.

typedef struct _WebKitWebContext WebKitWebContext;

namespace keep {

class MainWindow;
namespace config {
struct Identity;
}

bool automation_requested();

// Answers the driver's sessions with the main window's view; the session's end closes the window.
void allow_automation(WebKitWebContext* web_context, MainWindow& window,
                      const config::Identity& identity);

}  // namespace keep
