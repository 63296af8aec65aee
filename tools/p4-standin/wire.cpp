/*
 * Sends and receives typed, length-prefixed frames over a file descriptor, with loops underneath
 * that hide short reads, short writes and interrupted calls from the frame functions.
 */
#include "wire.h"

#include <unistd.h>
#include <cerrno>
#include <cstdint>

namespace standin {

namespace {

// End of stream before `size` bytes counts as failure, even when some bytes have already arrived.
// A size of 0 succeeds without reading, which lets empty payloads through.
bool read_exact(int fd, char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t got = ::read(fd, buffer + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t sent = ::write(fd, bytes.data(), bytes.size());
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

bool send_frame(int fd, char type, std::string_view payload) {
  auto size = static_cast<std::uint32_t>(payload.size());
  std::string frame;
  frame.reserve(payload.size() + 5);
  frame.push_back(type);
  // Highest byte first: a payload of 258 bytes is sent as 0, 0, 1, 2.
  for (int shift = 24; shift >= 0; shift -= 8)
    frame.push_back(static_cast<char>((size >> shift) & 0xff));
  frame.append(payload);
  return write_all(fd, frame);
}

std::optional<Frame> read_frame(int fd, std::uint32_t max_payload) {
  char header[5];
  if (!read_exact(fd, header, sizeof header)) return std::nullopt;
  std::uint32_t size = 0;
  // The cast to unsigned keeps bytes of 0x80 and above from being sign-extended into the length.
  for (int i = 1; i < 5; ++i) size = (size << 8) | static_cast<unsigned char>(header[i]);
  if (size > max_payload) return std::nullopt;
  Frame frame{header[0], std::string(size, '\0')};
  if (!read_exact(fd, frame.payload.data(), size)) return std::nullopt;
  return frame;
}

}  // namespace standin
