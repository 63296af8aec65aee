// ue_log: the newest log's tail, cut at a whole character and decoded.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <tuple>

#include "tools/commands.h"
#include "tools_fixture.h"

namespace keep::testing_support {
namespace {

class UeLog : public ToolsTest {
 protected:
  std::string project() { return workspace_file("Game/Game.uproject", "{}").string(); }

  void log_file(const std::string& name, const std::string& bytes, int age_seconds = 0) {
    const auto path = workspace_file("Game/Saved/Logs/" + name, bytes);
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(age_seconds));
  }

  std::string tail(std::uint64_t bytes) {
    return nlohmann::json::parse(answer_json(ue_log(state, project(), bytes))).get<std::string>();
  }
};

TEST_F(UeLog, NewestLogByWriteTime) {
  log_file("Game.log", "current session\n", 0);
  log_file("Game-backup-2026.log", "older session\n", 600);
  log_file("Game.log.txt", "not a log\n", -600);
  log_file("GAME.LOG", "capitals are no log\n", -600);
  EXPECT_EQ(tail(200000), "current session\n");
  EXPECT_TRUE(events().empty());  // no p4 run
}

TEST_F(UeLog, TailLengths) {
  log_file("Game.log", "0123456789");
  EXPECT_EQ(tail(0), "");
  EXPECT_EQ(tail(4), "6789");
  EXPECT_EQ(tail(10), "0123456789");
  EXPECT_EQ(tail(1ull << 40), "0123456789");
}

TEST_F(UeLog, Decoding) {
  // "Кузница" in UTF-8 is two bytes a letter; a cut inside the first kept letter drops its half.
  log_file("Game.log", "LogInit: \xD0\x9A\xD1\x83\xD0\xB7\xD0\xBD\xD0\xB8\xD1\x86\xD0\xB0");
  EXPECT_EQ(tail(13), "\xD1\x83\xD0\xB7\xD0\xBD\xD0\xB8\xD1\x86\xD0\xB0");

  // The same word in windows-1251: single bytes in 0x80-0xFF stay letters.
  log_file("Game.log", "LogInit: \xCA\xF3\xE7\xED\xE8\xF6\xE0");
  EXPECT_EQ(tail(6), "\xD1\x83\xD0\xB7\xD0\xBD\xD0\xB8\xD1\x86\xD0\xB0");
  // "ёлка": its first byte looks like a UTF-8 continuation, but what follows is no UTF-8.
  log_file("Game.log", "\xB8\xEB\xEA\xE0");
  EXPECT_EQ(tail(4), "\xD1\x91\xD0\xBB\xD0\xBA\xD0\xB0");

  // A byte-order mark left behind by the cut: the rest is plain UTF-8.
  log_file("Game.log",
           "\xEF\xBB\xBF"
           "first line\nsecond line\n");
  EXPECT_EQ(tail(12), "second line\n");
}

TEST_F(UeLog, ALinkedProjectFileReadsTheLogsOfTheProjectItLeadsTo) {
  log_file("Game.log", "the project's own log\n");
  workspace_file("Mirror/Saved/Logs/Game.log", "a log beside the link\n");
  std::filesystem::create_symlink("../Game/Game.uproject", workspace() / "Mirror/Game.uproject");
  project();
  const CommandResult result = ue_log(state, (workspace() / "Mirror/Game.uproject").string(), 100);
  EXPECT_EQ(nlohmann::json::parse(answer_json(result)), "the project's own log\n");
}

// The panel asks every 1.5 s: a FIFO would hold a worker each time, a submitted link could show
// any file of the user, and a link to /dev/zero is no log either.
TEST_F(UeLog, TheNewestLogIsReadOnlyWhenARegularFileInsideTheWorkspace) {
  const auto logs = workspace() / "Game/Saved/Logs";
  std::filesystem::create_directories(logs);
  const auto secret = scratch() / "id_ed25519";
  std::ofstream(secret) << "PRIVATE KEY\n";
  const auto fifo = [&](const std::filesystem::path& at) {
    ASSERT_EQ(mkfifo(at.c_str(), 0600), 0);
  };
  const auto link_to = [](const std::filesystem::path& target) {
    return
        [target](const std::filesystem::path& at) { std::filesystem::create_symlink(target, at); };
  };
  const std::vector<
      std::tuple<std::string, std::function<void(const std::filesystem::path&)>, std::string>>
      cases = {
          {"fifo.log", fifo, "Not a regular file"},
          {"secret.log", link_to(secret), "Path is outside the workspace"},
          {"zero.log", link_to("/dev/zero"), "Path is outside the workspace"},
      };
  for (const auto& [name, make, error] : cases) {
    make(logs / name);
    EXPECT_EQ(answer_error(ue_log(state, project(), 100)), error) << name;
    std::filesystem::remove(logs / name);
  }
}

TEST_F(UeLog, MissingLogsAreNoError) {
  EXPECT_EQ(tail(100), "");  // no Saved/Logs
  workspace_file("Game/Saved/Logs/readme.txt", "x");
  EXPECT_EQ(tail(100), "");
}

TEST_F(UeLog, Refusals) {
  EXPECT_EQ(answer_error(ue_log(state, (workspace() / "Gone/Gone.uproject").string(), 10)),
            "File not found: No such file or directory (os error 2)");
  const auto outside = scratch() / "elsewhere.uproject";
  std::ofstream(outside) << "{}";
  EXPECT_EQ(answer_error(ue_log(state, outside.string(), 10)), "Path is outside the workspace");
  state.replace({.port = "depot:1666", .user = "ada", .client = "ada-ws", .root = "/"});
  EXPECT_EQ(answer_error(ue_log(state, "/", 10)), "bad uproject path");
  state.replace({});
  EXPECT_EQ(answer_error(ue_log(state, project(), 10)), "No active connection");
}

}  // namespace
}  // namespace keep::testing_support
