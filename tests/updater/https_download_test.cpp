/*
 * Runs https_download against a local server in a child process and checks the size cap to the
 * byte: a package of exactly cap bytes arrives whole, one byte more is refused. The server reports
 * its origin and certificate path on one line of its standard output, which the constructor waits
 * for, and the test sets SSL_CERT_FILE from it before the first download. Event callbacks record
 * what length was announced and how many bytes came in.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "updater/https_client.h"

extern char** environ;

namespace keep::updater {
namespace {

namespace fs = std::filesystem;

// 1 << 20 is 1048576 bytes, the 1 MiB named in the expected error text.
constexpr std::uint64_t cap = 1 << 20;

// serve_packages.mjs in a node process of its own, serving packages of exactly the cap and of one
// byte more, trusted through SSL_CERT_FILE.
class PackageServer {
 public:
  explicit PackageServer(const fs::path& folder) {
    int out[2];
    // O_CLOEXEC closes both original pipe ends in the child, leaving just the copy made on its
    // stdout. The read below therefore sees end of file if the server exits without printing a
    // line.
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<std::string> args{NODE_PROGRAM, SERVE_PACKAGES_SCRIPT, folder.string(),
                                  std::to_string(cap), std::to_string(cap + 1)};
    // The pointers refer to the strings in args, so args must stay alive and unchanged until
    // posix_spawn has returned.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, NODE_PROGRAM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string line;
    char c = 0;
    while (spawned == 0 && ::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    // A failed spawn or an early exit leaves the line empty or short, so cert_file_ stays empty
    // and the check below throws.
    std::istringstream(line) >> origin_ >> cert_file_;
    if (cert_file_.empty()) throw std::runtime_error("the package server did not start");
  }
  ~PackageServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  // A copy would signal and reap the same process a second time.
  PackageServer(const PackageServer&) = delete;
  PackageServer& operator=(const PackageServer&) = delete;

  std::string url(const std::string& path) const { return origin_ + path; }
  const std::string& cert_file() const { return cert_file_; }

 private:
  pid_t pid_ = 0;
  std::string origin_;
  std::string cert_file_;
};

TEST(PackageDownload, StopsAtTheSizeCapWhetherTheSizeIsAnnouncedOrNot) {
  test_support::TempFolder folder;
  // Comes before setenv because the certificate path is known once the server has printed it.
  const PackageServer server(folder.path() / "server");
  ::setenv("SSL_CERT_FILE", server.cert_file().c_str(), 1);
  const std::string too_large = "The update package is too large: more than 1 MiB";
  struct Case {
    std::string path;
    std::string error;  // empty: the whole package arrives
    std::vector<std::uint64_t> started;
  };
  for (const Case& test : std::vector<Case>{
           {"/sized/" + std::to_string(cap), "", {cap}},
           {"/unsized/" + std::to_string(cap), "", {0}},
           // Refused on the announced size, before a byte is written.
           {"/sized/" + std::to_string(cap + 1), too_large, {}},
           {"/unsized/" + std::to_string(cap + 1), too_large, {0}},
       }) {
    SCOPED_TRACE(test.path);
    const fs::path file = folder.path() / "package.tar.gz";
    std::vector<std::uint64_t> started;
    std::uint64_t received = 0;
    // An unannounced length is reported as 0. The progress lengths are added up, so each call has
    // to report new bytes, not a running total.
    const DownloadEvents events{.started = [&](std::uint64_t length) { started.push_back(length); },
                                .progress = [&](std::uint64_t length) { received += length; }};
    const auto downloaded =
        https_download(server.url(test.path), file, cap, events, [] { return false; });
    EXPECT_EQ(started, test.started);
    if (test.error.empty()) {
      ASSERT_TRUE(downloaded) << downloaded.error();
      EXPECT_EQ(received, cap);
      EXPECT_EQ(fs::file_size(file), cap);
    } else {
      ASSERT_FALSE(downloaded);
      EXPECT_EQ(downloaded.error(), test.error);
      // The same file path serves all four cases, so what lies there may come from an earlier
      // case; it must not exceed the cap either way.
      EXPECT_LE(fs::file_size(file), cap);
      EXPECT_LE(received, cap);
    }
  }
}

}  // namespace
}  // namespace keep::updater
