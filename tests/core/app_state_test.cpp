/*
 * Tests how AppState hands out and changes the current connection, both alone and with readers on
 * other threads. The port decides whether there is a connection at all, and a generation number
 * ties a change of client to the connection it was meant for.
 */
#include "core/app_state.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace keep {
namespace {

TEST(GetConnection, AnEmptyPortIsNoActiveConnection) {
  AppState state;
  EXPECT_EQ(get_connection(state).error(), "No active connection");
  // The other fields are filled in, so only the empty port can be the cause of the refusal.
  state.replace({"", "ann", "ws", "/w"});
  EXPECT_EQ(get_connection(state).error(), "No active connection");
}

TEST(GetConnection, APortAloneCountsAsConnected) {
  AppState state;
  state.replace({"localhost:1666", "", "", ""});
  const Result<P4Connection> connection = get_connection(state);
  ASSERT_TRUE(connection.ok());
  EXPECT_EQ(connection.value(), (P4Connection{"localhost:1666", "", "", ""}));
}

TEST(GetConnection, CopiesTakenDuringReplacementsAreNeverAMix) {
  // Long fields so that a torn copy would have time to show.
  const P4Connection first{std::string(300, 'p'), std::string(300, 'u'), std::string(300, 'c'),
                           std::string(300, 'r')};
  const P4Connection second{"ssl:other:1666", "bob", "bob-ws", "/home/bob/ws"};
  AppState state;
  // A connection must be stored before the readers start, because they take value() without a
  // test. Both connections have a port, so get_connection has one to answer throughout the
  // replacements.
  state.replace(first);
  std::atomic<bool> stop = false;
  std::atomic<int> mixed = 0;
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([&] {
      while (!stop) {
        const P4Connection copy = get_connection(state).value();
        if (copy != first && copy != second) ++mixed;
      }
    });
  }
  for (int i = 0; i < 20000; ++i) state.replace(i % 2 == 0 ? second : first);
  stop = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(mixed, 0);
}

TEST(AppState, SettingTheClientNeedsTheConnectionOfItsGeneration) {
  AppState state;
  state.replace({"localhost:1666", "ann", "old", "/old"});
  const std::uint64_t generation = state.generation();
  EXPECT_TRUE(state.set_client_if_generation(generation, "new", "/new"));
  EXPECT_EQ(state.copy(), (P4Connection{"localhost:1666", "ann", "new", "/new"}));
  // Another switch from the same generation is no replacement: the last to store wins.
  EXPECT_TRUE(state.set_client_if_generation(generation, "other", "/other"));
  EXPECT_EQ(state.copy(), (P4Connection{"localhost:1666", "ann", "other", "/other"}));

  const std::uint64_t before_logout = state.generation();
  state.replace({});
  // After the empty replacement even the current generation is refused, as there is no connection
  // whose client could change. The next line tries the outdated generation from before it.
  EXPECT_FALSE(state.set_client_if_generation(state.generation(), "ws", "/ws"));
  EXPECT_FALSE(state.set_client_if_generation(before_logout, "ws", "/ws"));
  EXPECT_EQ(state.copy(), P4Connection{});
}

}  // namespace
}  // namespace keep
