// A numbered changelist that a commit has created but not yet filled looks empty to the listing
// of pending changelists running at the same moment; the listing must not delete it.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "core/app_state.h"
#include "path_prefix.h"
#include "perforce/commit.h"
#include "perforce/pending_changes.h"
#include "recording_app_handle.h"
#include "standin_server.h"
#include "temp_folder.h"

namespace keep::testing_support {
namespace {

using nlohmann::json;

// Polls every 10 ms for up to 3000 rounds, about 30 seconds, and reports a timeout as false so
// that the caller can fail instead of hanging.
bool wait_for(const std::filesystem::path& file) {
  for (int i = 0; i < 3000 && !std::filesystem::exists(file); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::filesystem::exists(file);
}

TEST(FillingChangelist, AListingDuringTheCommitKeepsTheChangelistBeingFilled) {
  const test_support::TempFolder scratch;
  const StandinServer server(scratch.path() / "server", false, {{"P4D_REQUIRE_LOGIN", "0"}});
  const std::filesystem::path root = scratch.path() / "ws";
  const Desk desk(scratch.path() / "home");
  const std::vector<std::string> as_ann = {"-p", server.port(), "-u", "ann", "-c", "ann-ws"};
  // The connection options must stand before the command name. The arguments are taken by value,
  // so the insertion changes only this call's copy.
  auto with = [&](std::vector<std::string> args) {
    args.insert(args.begin(), as_ann.begin(), as_ann.end());
    return args;
  };
  desk.p4(with({"client", "-i"}),
          "Client: ann-ws\nRoot: " + root.string() + "\nView:\n\t//depot/... //ann-ws/...\n");
  std::filesystem::create_directories(root);
  std::ofstream(root / "a.txt") << "a\n";
  // The file is opened in the default changelist, which gives the commit something to reopen.
  desk.p4(with({"add", (root / "a.txt").string()}));

  // A p4 first on PATH that holds every reopen until the test lets it go.
  const std::filesystem::path gate = scratch.path() / "gate";
  std::filesystem::create_directories(gate / "bin");
  const std::filesystem::path wrapper = gate / "bin" / "p4";
  std::ofstream(wrapper) << "#!/bin/sh\nfor arg; do\n  if [ \"$arg\" = reopen ]; then\n"
                            "    : >'"
                         << (gate / "waiting").string()
                         << "'\n"
                            "    while [ ! -e '"
                         << (gate / "open").string()
                         << "' ]; do sleep 0.01; done\n"
                            "    break\n  fi\ndone\nexec '"
                         << STANDIN_P4 << "' \"$@\"\n";
  ::chmod(wrapper.c_str(), 0755);
  // Set before the commit starts, so that its p4 calls find the wrapper.
  const test_support::PathPrefix p4_first(gate / "bin");

  AppState state;
  state.replace({server.port(), "ann", "ann-ws", root.string()});
  auto& handle = test_support::fresh_recording_app_handle();
  // launch::async is needed: a deferred task would not start before get(), and the wait below
  // would time out.
  auto commit = std::async(std::launch::async,
                           [&] { return p4_commit(state, "Being filled", {"//depot/a.txt"}); });
  // Whatever fails below, the held reopen goes on before the commit is waited for.
  const struct GateOpener {
    std::filesystem::path open;
    ~GateOpener() { std::ofstream{open}; }
  } opener{gate / "open"};
  ASSERT_TRUE(wait_for(gate / "waiting"));

  // Runs while the commit is stuck at its reopen, when the new changelist exists but holds no
  // files.
  const CommandResult listed = p4_changes(state);
  ASSERT_EQ(listed.kind, CommandResult::Kind::json) << listed.body;
  const json changes = json::parse(listed.body);
  ASSERT_EQ(changes.size(), 1u) << changes;
  for (const auto& event : handle.events()) {
    EXPECT_FALSE(event.payload["cmd"].get<std::string>().starts_with("p4 change -d"))
        << event.payload_text;
  }

  // The gate must open before get(), which otherwise waits for a reopen that never finishes.
  std::ofstream{gate / "open"};
  const CommandResult committed = commit.get();
  ASSERT_EQ(committed.kind, CommandResult::Kind::json) << committed.body;
  // The commit answers with the number the listing saw, so it filled that same changelist.
  EXPECT_EQ(json::parse(committed.body), changes[0]["change"]);
}

}  // namespace
}  // namespace keep::testing_support
