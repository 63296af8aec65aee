/*
 * Guards the current connection and its generation number with one mutex. Readers get a copy and
 * work on it without the lock. Replacing the connection raises the generation, so work begun on an
 * earlier one can be recognised as outdated.
 */
#include "core/app_state.h"

namespace keep {

P4Connection AppState::copy() const {
  std::lock_guard lock(mutex_);
  return connection_;
}

void AppState::replace(P4Connection connection) {
  std::lock_guard lock(mutex_);
  connection_ = std::move(connection);
  ++generation_;
}

bool AppState::set_client_if_generation(std::uint64_t generation, std::string client,
                                        std::string root) {
  std::lock_guard lock(mutex_);
  // Checked under the same lock as the writes, so no replacement can slip in between. Success
  // leaves the generation as it is.
  if (generation != generation_ || !connection_.connected()) return false;
  connection_.client = std::move(client);
  connection_.root = std::move(root);
  return true;
}

std::uint64_t AppState::generation() const {
  std::lock_guard lock(mutex_);
  return generation_;
}

Result<P4Connection> get_connection(const AppState& state) {
  P4Connection connection = state.copy();
  if (!connection.connected()) return fail("No active connection");
  return connection;
}

}  // namespace keep
