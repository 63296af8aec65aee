/*
 * Formats a command's results as plain text, tagged text or JSON and sends them as frames on one
 * descriptor. Records, messages and raw bytes gather in an output buffer, while plain-text
 * warnings and errors first push that buffer out and then go at once. In JSON mode warnings and
 * errors join the records instead. finish sends what is left and then the exit status, once, so
 * output has to come before it; the destructor calls it for a caller that did not.
 */
#include "reply.h"

#include <algorithm>
#include <cstdint>

#include "wire.h"

namespace standin {

namespace {

// Checked after appending, so a frame can be larger than this: one big raw call goes out whole.
constexpr std::size_t flush_threshold = 64 * 1024;

// Length of the valid UTF-8 sequence at `at`, or 0 when it is malformed.
std::size_t utf8_sequence(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  std::size_t length = lead < 0x80         ? 1
                       : (lead >> 5) == 6  ? 2
                       : (lead >> 4) == 14 ? 3
                       : (lead >> 3) == 30 ? 4
                                           : 0;
  // Tested before the loop reads the following bytes, so a sequence cut off by the end of the text
  // is not read past it.
  if (length == 0 || at + length > text.size()) return 0;
  // The mask keeps the lead byte's payload bits: 0x1f, 0x0f or 0x07 for lengths 2, 3 and 4. For C3
  // A9 the lead gives 3, and (3 << 6) | 0x29 is 0xE9.
  std::uint32_t code = length == 1 ? lead : lead & (0x3f >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xc0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3f);
  }
  // Indexed by length, this refuses codes written longer than needed: C0 AF decodes to 0x2F, below
  // the 0x80 that two bytes must reach. Surrogates and codes above 0x10FFFF are refused too.
  static constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  return length;
}

}  // namespace

std::string json_quote(std::string_view text) {
  std::string quoted = "\"";
  quoted.reserve(text.size() + 2);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = utf8_sequence(text, at);
    if (length == 0) {
      quoted += "\xEF\xBF\xBD";
      // Only one byte is skipped, so a valid character right after a bad byte is still found.
      ++at;
      continue;
    }
    char c = text[at];
    if (length > 1) {
      quoted.append(text.substr(at, length));
    } else if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static constexpr char hex[] = "0123456789abcdef";
      quoted += "\\u00";
      quoted += hex[(c >> 4) & 0xf];
      quoted += hex[c & 0xf];
    } else {
      quoted += c;
    }
    at += length;
  }
  quoted += '"';
  return quoted;
}

Reply::Reply(int fd, bool tagged, bool json) : fd_(fd), tagged_(tagged), json_(json) {}

Reply::~Reply() { finish(); }

void Reply::buffer_out(std::string_view bytes) {
  out_.append(bytes);
  if (out_.size() >= flush_threshold) flush();
}

void Reply::buffer_err(std::string_view bytes) {
  // Keep the order of the two streams as the client would see it.
  if (!out_.empty()) flush();
  err_.append(bytes);
  flush();
}

void Reply::record(const Fields& fields, std::string_view text) {
  // An untagged client gets the text through info, which still wraps it as a JSON message when
  // json_ is set. Empty text prints nothing.
  if (!tagged_) {
    if (!text.empty()) info(text);
    return;
  }
  std::string line;
  if (json_) {
    // The client library writes a record's keys in sorted order.
    Fields sorted = fields;
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    line = "{";
    for (const auto& [name, value] : sorted) {
      if (line.size() > 1) line += ',';
      line += json_quote(name);
      line += ':';
      line += json_quote(value);
    }
    line += "}\n";
  } else {
    for (const auto& [name, value] : fields) line += "... " + name + ' ' + value + '\n';
    // The blank line ends the record for the reader.
    line += '\n';
  }
  buffer_out(line);
}

void Reply::info(std::string_view text, int level) {
  if (json_) {
    buffer_out("{\"data\":" + json_quote(text) + ",\"level\":" + std::to_string(level) + "}\n");
    return;
  }
  std::string line;
  // Level 1 gives one prefix, and 2 or more gives two.
  for (int i = 0; i < level && i < 2; ++i) line += "... ";
  line.append(text);
  line += '\n';
  buffer_out(line);
}

void Reply::message_json(std::string_view data, int generic_code, int severity_code) {
  // JSON message objects go to standard output with the records, so a reader of the
  // tagged stream sees the failure in place.
  buffer_out("{\"data\":" + json_quote(std::string(data) + "\n") +
             ",\"generic\":" + std::to_string(generic_code) +
             ",\"severity\":" + std::to_string(severity_code) + "}\n");
}

void Reply::warning(std::string_view text, int generic_code) {
  if (json_) {
    message_json(text, generic_code, severity::warning);
  } else {
    buffer_err(std::string(text) + "\n");
  }
}

void Reply::error(std::string_view text, int generic_code, int severity_code) {
  // Stays set, so the exit status is 1 even if later work succeeds; a warning leaves it alone.
  failed_ = true;
  if (json_) {
    message_json(text, generic_code, severity_code);
  } else {
    buffer_err(std::string(text) + "\n");
  }
}

void Reply::raw(std::string_view bytes) { buffer_out(bytes); }

void Reply::ticket(std::string_view user, std::string_view value) {
  // Sent first so that earlier output arrives before the ticket frame.
  flush();
  send_frame(fd_, frame::ticket, std::string(user) + "\n" + std::string(value));
}

void Reply::forget_ticket(std::string_view user) {
  flush();
  send_frame(fd_, frame::forget_ticket, user);
}

void Reply::flush() {
  if (!out_.empty()) send_frame(fd_, frame::out, out_);
  if (!err_.empty()) send_frame(fd_, frame::err, err_);
  out_.clear();
  err_.clear();
}

void Reply::finish() {
  if (finished_) return;
  // Set before sending, so a second call, or the destructor after an exception here, does not send
  // again.
  finished_ = true;
  flush();
  send_frame(fd_, frame::exit_code, failed_ ? "1" : "0");
}

}  // namespace standin
