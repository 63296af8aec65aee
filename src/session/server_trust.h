#pragma once
// Before anything else reaches a server, p4 is told to trust its SSL fingerprint.

#include <optional>
#include <string>

namespace keep {

// No value: go on. A value: the security warning, because the server's fingerprint has changed.
std::optional<std::string> check_server_trust(const std::string& port);

}  // namespace keep
