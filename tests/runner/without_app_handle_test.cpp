// Runs with APP_HANDLE empty: nothing is emitted and the runners answer as they do otherwise.
#include <gtest/gtest.h>

#include "core/app_handle.h"
#include "core/p4_runner.h"
#include "fake_p4_on_path.h"

namespace keep {
namespace {

TEST(WithoutAppHandle, RunnersAnswerTheSame) {
  // The rest proves something only while no handle has been stored in this process.
  ASSERT_EQ(app_handle(), nullptr);
  test_support::FakeP4 fake_p4;
  const P4Connection connection{"host:1666", "", "", ""};

  fake_p4.script({R"(stdout {"a":"1"})"});
  auto records = run_p4_json(connection, {"info"});
  ASSERT_TRUE(records);
  EXPECT_EQ(records_to_json(records.value()), R"([{"a":"1"}])");

  // Two output lines come back joined by one newline, without a line end after the last.
  fake_p4.script({"stdout a", "stdout b"});
  auto streamed = run_p4_streamed(connection, {"sync"}, "sync");
  ASSERT_TRUE(streamed);
  EXPECT_EQ(streamed.value(), "a\nb");

  fake_p4.script({"stderr boom", "exit 1"});
  auto text = run_p4_text(connection, {"edit"});
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error(), "boom");
  // With nowhere to emit to, logging has to return quietly and must not create a handle either.
  log_p4_command({"x"}, 1, true, std::nullopt);
  EXPECT_EQ(app_handle(), nullptr);
}

}  // namespace
}  // namespace keep
