// Framing of the stand-in's own client/server protocol over a TCP stream.
// Every frame is one type byte, a 4-byte big-endian length and the payload.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

namespace frame {
inline constexpr char hello = 'H';          // server → client: {"ssl":bool,"fingerprint":text}
inline constexpr char request = 'R';        // client → server: the command as JSON
inline constexpr char out = 'O';            // server → client: bytes for standard output
inline constexpr char err = 'E';            // server → client: bytes for standard error
inline constexpr char ticket = 'K';         // server → client: "user\nticket" to keep
inline constexpr char forget_ticket = 'D';  // server → client: user whose ticket to drop
inline constexpr char exit_code = 'X';      // server → client: decimal exit status, last frame
}  // namespace frame

struct Frame {
  char type = 0;
  std::string payload;
};

// Writes the whole buffer, retrying on EINTR; false when the peer is gone.
bool write_all(int fd, std::string_view bytes);
bool send_frame(int fd, char type, std::string_view payload);
// The largest payload read_frame takes unless told otherwise.
inline constexpr std::uint32_t max_frame_payload = 1u << 30;

// Nothing at end of stream, on a malformed frame or on one whose payload exceeds `max_payload`
// (refused before anything is allocated for it).
std::optional<Frame> read_frame(int fd, std::uint32_t max_payload = max_frame_payload);

}  // namespace standin
