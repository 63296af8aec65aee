#include "peer_user.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace standin {

namespace {

// "0100007F:1F90": the address as the kernel holds it (network order read as a host number) and
// the port in host order.
bool same_endpoint(const std::string& text, const sockaddr_in& endpoint) {
  auto colon = text.find(':');
  if (colon != 8 || text.size() != 13) return false;
  try {
    auto address = static_cast<std::uint32_t>(std::stoul(text.substr(0, colon), nullptr, 16));
    auto port = static_cast<std::uint16_t>(std::stoul(text.substr(colon + 1), nullptr, 16));
    return address == endpoint.sin_addr.s_addr && port == ntohs(endpoint.sin_port);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

std::optional<uid_t> loopback_peer_user(const sockaddr_in& ours, const sockaddr_in& peer) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    // sl local_address rem_address st tx:rx tr:when retrnsmt uid ...
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits;
    uid_t uid = 0;
    if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid)) {
      continue;
    }
    // The peer's socket has the peer's address as its own and ours as the remote one.
    if (same_endpoint(local, peer) && same_endpoint(remote, ours)) return uid;
  }
  return std::nullopt;
}

}  // namespace standin
