// A numbered changelist that a command has created but not yet filled looks empty to the listing
// of pending changelists running at the same moment; the listing must not delete it, neither while
// the command fills it nor in the moment between p4 creating it and the command learning its
// number.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "core/app_state.h"
#include "path_prefix.h"
#include "perforce/commit.h"
#include "perforce/pending_changes.h"
#include "perforce/undo_change.h"
#include "recording_app_handle.h"
#include "standin_server.h"
#include "temp_folder.h"

namespace keep::testing_support {
namespace {

using nlohmann::json;

bool wait_for(const std::filesystem::path& file) {
  for (int i = 0; i < 3000 && !std::filesystem::exists(file); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::filesystem::exists(file);
}

class FillingChangelist : public testing::Test {
 protected:
  void SetUp() override {
    desk_.p4(as_ann({"client", "-i"}),
             "Client: ann-ws\nRoot: " + root_.string() + "\nView:\n\t//depot/... //ann-ws/...\n");
    std::filesystem::create_directories(root_);
    std::ofstream(root_ / "a.txt") << "a\n";
    desk_.p4(as_ann({"add", (root_ / "a.txt").string()}));
    state_.replace({server_.port(), "ann", "ann-ws", root_.string()});
  }

  std::vector<std::string> as_ann(std::vector<std::string> args) const {
    const std::vector<std::string> global = {"-p", server_.port(), "-u", "ann", "-c", "ann-ws"};
    args.insert(args.begin(), global.begin(), global.end());
    return args;
  }

  // Runs `command` on a thread of its own with a p4 first on PATH that holds the first run whose
  // arguments hold `word` (after running it when `run_first`) until the test lets it go; lists the
  // pending changelists while it is held and checks that none is deleted. Gives the command's
  // answer and the listing's.
  std::pair<CommandResult, json> list_while_held(
      const std::string& word, bool run_first,
      const std::function<CommandResult(const AppState&)>& command) {
    const std::filesystem::path gate = scratch_.path() / ("gate-" + std::to_string(++gates_));
    std::filesystem::create_directories(gate / "bin");
    const std::string p4 = std::string("'") + STANDIN_P4 + "' \"$@\"";
    const std::string hold = ": >'" + (gate / "waiting").string() + "'\nwhile [ ! -e '" +
                             (gate / "open").string() + "' ]; do sleep 0.01; done\n";
    std::ofstream(gate / "bin" / "p4")
        << "#!/bin/sh\nfor arg; do\n  if [ \"$arg\" = '" << word << "' ]; then\n"
        << (run_first ? p4 + "\nstatus=$?\n" + hold + "exit $status\n" : hold)
        << "    break\n  fi\ndone\nexec " << p4 << "\n";
    ::chmod((gate / "bin" / "p4").c_str(), 0755);
    const test_support::PathPrefix p4_first(gate / "bin");

    auto& handle = test_support::fresh_recording_app_handle();
    auto running = std::async(std::launch::async, [&] { return command(state_); });
    // Whatever fails below, the held run goes on before the command is waited for.
    const struct GateOpener {
      std::filesystem::path open;
      ~GateOpener() { std::ofstream{open}; }
    } opener{gate / "open"};
    EXPECT_TRUE(wait_for(gate / "waiting"));

    const CommandResult listed = p4_changes(state_);
    EXPECT_EQ(listed.kind, CommandResult::Kind::json) << listed.body;
    for (const auto& event : handle.events()) {
      EXPECT_FALSE(event.payload["cmd"].get<std::string>().starts_with("p4 change -d"))
          << event.payload_text;
    }
    std::ofstream{gate / "open"};
    return {running.get(),
            listed.kind == CommandResult::Kind::json ? json::parse(listed.body) : json::array()};
  }

  test_support::TempFolder scratch_;
  StandinServer server_{scratch_.path() / "server", false, {{"P4D_REQUIRE_LOGIN", "0"}}};
  std::filesystem::path root_ = scratch_.path() / "ws";
  Desk desk_{scratch_.path() / "home"};
  AppState state_;
  int gates_ = 0;
};

TEST_F(FillingChangelist, AListingWhileTheCommitFillsItKeepsIt) {
  const auto [committed, changes] = list_while_held("reopen", false, [](const AppState& state) {
    return p4_commit(state, "Being filled", {"//depot/a.txt"});
  });
  ASSERT_EQ(committed.kind, CommandResult::Kind::json) << committed.body;
  ASSERT_EQ(changes.size(), 1u) << changes;
  EXPECT_EQ(json::parse(committed.body), changes[0]["change"]);
}

TEST_F(FillingChangelist, AListingRightAfterTheCreationKeepsTheNewChangelist) {
  // p4 has made the changelist and printed its number; the command has not read it yet.
  const auto [committed, listed] = list_while_held("-i", true, [](const AppState& state) {
    return p4_commit(state, "Just created", {"//depot/a.txt"});
  });
  ASSERT_EQ(committed.kind, CommandResult::Kind::json) << committed.body;
  ASSERT_EQ(listed.size(), 1u) << listed;
  EXPECT_EQ(json::parse(committed.body), listed[0]["change"]);

  desk_.p4(as_ann({"submit", "-c", json::parse(committed.body).get<std::string>()}));
  const auto [undone, listed_during_undo] =
      list_while_held("-i", true, [](const AppState& state) { return p4_undo_change(state, "1"); });
  ASSERT_EQ(undone.kind, CommandResult::Kind::json) << undone.body;
  EXPECT_EQ(listed_during_undo.size(), 1u) << listed_during_undo;
}

}  // namespace
}  // namespace keep::testing_support
