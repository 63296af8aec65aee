// Who is on the other end of a loopback TCP connection.
#pragma once

#include <netinet/in.h>
#include <sys/types.h>

#include <optional>

namespace standin {

// The user owning the peer's socket of the connection `ours` → `peer`, found in the kernel's
// table of TCP sockets; nothing when the socket is not there (gone, or not on this machine).
std::optional<uid_t> loopback_peer_user(const sockaddr_in& ours, const sockaddr_in& peer);

}  // namespace standin
