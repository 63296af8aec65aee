/*
 * Checks the argument list, input and environment that build_p4_command prepares, without starting
 * a process.
 */
#include <gtest/gtest.h>

#include "core/p4_command.h"

namespace keep {
namespace {

using Args = std::vector<std::string>;

// Port, user and client each add a flag and a value when not empty, in that order. The fourth
// field adds nothing: with "/root" alone the list is empty. A value with a blank stays one
// argument, without quotes.
TEST(BuildP4Command, PutsGlobalOptionsThatAreSetThenJsonMode) {
  const struct {
    P4Connection connection;
    bool json_mode;
    Args args;
  } cases[] = {
      {{"ssl:host:1666", "ann", "ws", "/root"},
       true,
       {"-p", "ssl:host:1666", "-u", "ann", "-c", "ws", "-ztag", "-Mj"}},
      {{"host:1666", "", "ws", ""}, false, {"-p", "host:1666", "-c", "ws"}},
      {{"host:1666", "", "", ""}, true, {"-p", "host:1666", "-ztag", "-Mj"}},
      {{"", "", "", "/root"}, false, {}},
      {{"host:1666", "user with blank", "", ""},
       false,
       {"-p", "host:1666", "-u", "user with blank"}},
  };
  for (const auto& c : cases) {
    const ProcessSpec spec = build_p4_command(c.connection, c.json_mode);
    EXPECT_EQ(spec.program, "p4");
    EXPECT_EQ(spec.args, c.args) << c.connection.port << " " << c.json_mode;
    EXPECT_FALSE(spec.stdin_data);  // the null device
    EXPECT_TRUE(spec.extra_env.empty());
  }
}

}  // namespace
}  // namespace keep
