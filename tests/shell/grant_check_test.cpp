/*
 * Checks two allow lists of the configuration: the operations a window may call, and the addresses
 * the opener may be given. Each table holds accepted rows and near misses, so a comparison that is
 * too loose or too strict fails a row. The wording of a refusal has its own test, because the
 * tables look at the outcome alone.
 */
#include "shell/grant_check.h"

#include <gtest/gtest.h>

namespace keep {
namespace {

TEST(GrantCheck, GrantsExactlyTheListedOperationsToTheWindowMain) {
  struct Case {
    const char* group;
    const char* operation;
    const char* window;
    bool granted;
  };
  // Names must match exactly, upper and lower case included: "Window" and "Main" are refused where
  // "window" and "main" pass. Empty names match nothing.
  const Case cases[] = {
      {"window", "minimize", "main", true},
      {"window", "toggle-maximize", "main", true},
      {"window", "close", "main", true},
      {"window", "start-dragging", "main", true},
      {"event", "listen", "main", true},
      {"event", "unlisten", "main", true},
      {"dialog", "message", "main", true},
      {"dialog", "open", "main", true},
      {"dialog", "save", "main", true},
      {"opener", "open-url", "main", true},
      {"updater", "check", "main", true},
      {"updater", "download-and-install", "main", true},
      {"process", "restart", "main", true},
      {"process", "exit", "main", true},
      // Changing the window beyond the four operations, web views, unknown groups: refused.
      {"window", "set-title", "main", false},
      {"window", "set-size", "main", false},
      {"window", "set-decorations", "main", false},
      {"window", "hide", "main", false},
      {"webview", "set-zoom", "main", false},
      {"webview", "clear-all-browsing-data", "main", false},
      {"shell", "execute", "main", false},
      {"Window", "minimize", "main", false},
      {"", "", "main", false},
      // Every grant is for the window "main" only.
      {"window", "minimize", "other", false},
      {"window", "minimize", "", false},
      {"window", "minimize", "Main", false},
  };
  for (const Case& c : cases) {
    // The text streamed after the check names the row, since all rows share this one expectation.
    EXPECT_EQ(check_grant(config::granted_operations(), c.group, c.operation, c.window).ok(),
              c.granted)
        << c.group << "." << c.operation << " on " << c.window;
  }
}

TEST(GrantCheck, RefusalNamesTheOperationAndTheWindow) {
  Status refused = check_grant(config::granted_operations(), "window", "set-title", "main");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "window.set-title not allowed on window \"main\" (not granted)");
}

TEST(OpenerScope, AllowsOnlyMailtoTelHttpAndHttps) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://example.com/path?q=1", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"mailto:someone@example.com", true},
      {"tel:+4912345", true},
      {"https://", false},
      {"https:", false},
      {"http:/example.com", false},
      {"file:///etc/passwd", false},
      {"/etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"-https://example.com", false},
      {" https://example.com", false},
      {"https://example.com/\nsecond", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(opener_url_allowed(config::opener_url_scope(), c.url), c.allowed) << c.url;
  }
}

}  // namespace
}  // namespace keep
