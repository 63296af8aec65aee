// ue_log: the newest log's tail, cut at a whole character and decoded.

#include <gtest/gtest.h>

#include <chrono>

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
  state.replace({});
  EXPECT_EQ(answer_error(ue_log(state, project(), 10)), "No active connection");
}

}  // namespace
}  // namespace keep::testing_support
