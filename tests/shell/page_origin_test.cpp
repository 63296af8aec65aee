#include <gtest/gtest.h>

#include "app_config.h"

namespace keep {
namespace {

// The view stays on, and the channel answers only, addresses of the page origin.
TEST(PageOrigin, AcceptsOnlyAddressesOfThePageOrigin) {
  struct Case {
    const char* uri;
    bool on_origin;
  };
  const Case cases[] = {
      {"keep://localhost", true},
      {"keep://localhost/", true},
      {"keep://localhost/index.html", true},
      {"keep://localhost/assets/index-abc.js?x#y", true},
      {"keep://localhost.evil.example/", false},
      {"keep://localhostx/", false},
      {"keep://other/", false},
      {"KEEP://localhost/", false},
      {"ipc://localhost/cmd/p4_info", false},
      {"https://localhost/", false},
      {"about:blank", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(config::on_page_origin(c.uri), c.on_origin) << c.uri;
}

}  // namespace
}  // namespace keep
