/*
 * Builds a small table of Brotli-compressed page files and checks how requests find an entry, how
 * it is unpacked and how damaged data is reported. SetUp compresses the files, and files() makes a
 * table that points into that storage, so a test that damages an entry must do so before it calls
 * files(). The last test uses the table compiled into the program and follows the start page to
 * the assets it names.
 */
#include "shell/page_files.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace keep {
namespace {

// A small table compressed the way the build does it.
class PageFilesTest : public ::testing::Test {
 protected:
  void add(std::string path, const std::string& content) {
    std::string& out =
        compressed_.emplace_back(BrotliEncoderMaxCompressedSize(content.size()) + 16, '\0');
    // Holds the room in the buffer on entry and the compressed length on return; the buffer is
    // then cut to that length, as leftover zeros would count as part of the entry.
    std::size_t size = out.size();
    ASSERT_TRUE(BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW,
                                      BROTLI_MODE_GENERIC, content.size(),
                                      reinterpret_cast<const std::uint8_t*>(content.data()), &size,
                                      reinterpret_cast<std::uint8_t*>(out.data())));
    out.resize(size);
    paths_.push_back(std::move(path));
  }

  // Entries carry raw pointers and lengths, which go stale when a test replaces or shortens
  // compressed data, so they are built anew on each call. They live in the fixture so that they
  // are still there while the returned table is in use.
  PageFiles files() {
    entries_.clear();
    for (std::size_t i = 0; i < paths_.size(); ++i) {
      entries_.push_back({paths_[i], reinterpret_cast<const unsigned char*>(compressed_[i].data()),
                          compressed_[i].size()});
    }
    return PageFiles(entries_);
  }

  void SetUp() override {
    // Order matters: the tests for damaged data pick entry 0, the start page, and entry 1, the
    // script, by index.
    add("/index.html", "<!doctype html><div id=\"root\"></div>");
    add("/assets/index-abc.js", "console.log(1)");
    add("/assets/index-abc.css", "body{}");
    add("/about.html", "<p>about</p>");
    add("/docs/index.html", "<p>docs</p>");
    add("/a b.svg", "<svg/>");
  }

  std::vector<std::string> paths_;
  std::vector<std::string> compressed_;
  std::vector<PageFileEntry> entries_;
};

TEST_F(PageFilesTest, ResolvesRequestPathsWithTheFallbacks) {
  struct Case {
    const char* request;
    const char* served;
    const char* content_type;
  };
  // A request is percent-decoded and may end in a slash: "/%61bout.html" finds "/about.html". A
  // name without an exact entry can match with ".html" or "/index.html" added, as "/about" and
  // "/docs" do. What matches nothing, a bad escape or other capitals included, gets the start page
  // and no error.
  const Case cases[] = {
      {"", "/index.html", "text/html"},
      {"/", "/index.html", "text/html"},
      {"/index.html", "/index.html", "text/html"},
      {"/assets/index-abc.js", "/assets/index-abc.js", "text/javascript"},
      {"/assets/index-abc.css", "/assets/index-abc.css", "text/css"},
      {"/assets/index-abc.css/", "/assets/index-abc.css", "text/css"},
      {"/about", "/about.html", "text/html"},
      {"/docs", "/docs/index.html", "text/html"},
      {"/docs/", "/docs/index.html", "text/html"},
      {"/a%20b.svg", "/a b.svg", "image/svg+xml"},
      {"/%61bout.html", "/about.html", "text/html"},
      {"/no/such/file", "/index.html", "text/html"},
      {"/assets/../index.html", "/index.html", "text/html"},
      {"/bad%zzescape", "/index.html", "text/html"},
      {"/ASSETS/INDEX-ABC.JS", "/index.html", "text/html"},
  };
  PageFiles table = files();
  for (const Case& c : cases) {
    Result<PageAnswer> answer = table.answer(c.request);
    ASSERT_TRUE(answer) << c.request;
    EXPECT_EQ(answer.value().path, c.served) << c.request;
    EXPECT_EQ(answer.value().content_type, c.content_type) << c.request;
    EXPECT_EQ(answer.value().html, std::string(c.content_type) == "text/html") << c.request;
  }
}

TEST_F(PageFilesTest, DecompressesTheServedFileOnEveryRequest) {
  PageFiles table = files();
  // The second round shows that the first left the compressed entry and the table usable.
  for (int round = 0; round < 2; ++round) {
    Result<PageAnswer> answer = table.answer("/assets/index-abc.js");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer.value().body, "console.log(1)");
  }
}

TEST_F(PageFilesTest, AnEntryThatIsNotBrotliIsAnErrorNotAnEmptyFile) {
  compressed_[1] = "not brotli at all";
  Result<PageAnswer> answer = files().answer("/assets/index-abc.js");
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "Could not decompress page file /assets/index-abc.js");
}

TEST_F(PageFilesTest, ATruncatedEntryIsAnError) {
  // Half a stream may still unpack to some bytes; the answer must be an error and not a partial
  // page.
  compressed_[0].resize(compressed_[0].size() / 2);
  EXPECT_FALSE(files().answer("/"));
}

TEST(CompiledPageFiles, HoldThePageShellAndTheAssetsItNames) {
  PageFiles table(compiled_page_files());
  Result<PageAnswer> shell = table.answer("/");
  ASSERT_TRUE(shell);
  const std::string& html = shell.value().body;
  for (const char* attribute : {"src=\"", "href=\""}) {
    std::size_t start = html.find(std::string("crossorigin ") + attribute);
    ASSERT_NE(start, std::string::npos) << attribute;
    // The search starts at "crossorigin", which has no quote before the attribute's own, so the
    // first quote found opens the value and the next one closes it.
    start = html.find('"', start) + 1;
    const std::string asset = html.substr(start, html.find('"', start) - start);
    Result<PageAnswer> served = table.answer(asset);
    ASSERT_TRUE(served);
    // A missing asset would still be answered, with the start page, so success alone proves
    // nothing; the served path does.
    EXPECT_EQ(served.value().path, asset);
  }
}

}  // namespace
}  // namespace keep
