#include "shell/drop_uris.h"

#include <gtest/gtest.h>

namespace keep {
namespace {

using Paths = std::vector<std::string>;

TEST(DropUris, ConvertsLocalFileUrisInOrder) {
  struct Case {
    const char* list;
    Paths paths;
  };
  const Case cases[] = {
      {"file:///home/ana/a.txt\r\nfile:///home/ana/b.txt\r\n",
       {"/home/ana/a.txt", "/home/ana/b.txt"}},
      {"file:///tmp/no-line-end", {"/tmp/no-line-end"}},
      {"file://localhost/srv/x", {"/srv/x"}},
      {"file:///home/ana/My%20Project/%E2%82%AC.uasset", {"/home/ana/My Project/\u20ac.uasset"}},
      {"file:///tmp/100%25", {"/tmp/100%"}},
      {"file:///tmp/a%2Fb", {"/tmp/a/b"}},
      {"file:///tmp/%zz", {"/tmp/%zz"}},
      {"file:///tmp/q?x=1#frag", {"/tmp/q"}},
      // Names that are not UTF-8 are shown the system's way, each bad byte as U+FFFD.
      {"file:///tmp/%FF%FEname/%E9t%E9.txt", {"/tmp/\ufffd\ufffdname/\ufffdt\ufffd.txt"}},
      {"# a comment\r\nfile:///a\r\n\r\n", {"/a"}},
      // Not local files: other schemes, remote hosts, malformed entries.
      {"https://example.com/a\r\nsmb://host/share\r\n", {}},
      {"file://otherhost/etc/passwd", {}},
      {"file:relative", {}},
      {"file://", {}},
      {"file:///tmp/nul%00byte", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(local_paths_from_uri_list(c.list), c.paths) << c.list;
}

}  // namespace
}  // namespace keep
