#pragma once
// The one current Perforce connection of the process, copied out by every command at its start.

#include <cstdint>
#include <mutex>
#include <string>

#include "core/result.h"

namespace keep {

struct P4Connection {
  std::string port;
  std::string user;
  std::string client;
  std::string root;

  bool connected() const { return !port.empty(); }
  bool operator==(const P4Connection&) const = default;
};

class AppState {
 public:
  P4Connection copy() const;
  // Replaces the whole connection and starts a new generation.
  void replace(P4Connection connection);
  // Sets client and root in one step, but only if the connection was not replaced since
  // `generation` was read. Switches do not start a generation: of two, the last to finish wins.
  bool set_client_if_generation(std::uint64_t generation, std::string client, std::string root);
  std::uint64_t generation() const;

 private:
  mutable std::mutex mutex_;
  P4Connection connection_;
  std::uint64_t generation_ = 0;
};

// A copy of the connection, or "No active connection" when no server is set.
Result<P4Connection> get_connection(const AppState& state);

}  // namespace keep
