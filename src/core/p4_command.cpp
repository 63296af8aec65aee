/*
 * Builds the start of a p4 command line and turns the bytes a child wrote into UTF-8 text.
 * Decoding tries strict UTF-8 first and looks at byte-order marks only when that fails, with
 * windows-1251 as the last resort.
 */
#include "core/p4_command.h"

#include "core/text_decoding.h"

namespace keep {

namespace {

void add_global_option(ProcessSpec& spec, const char* option, const std::string& value) {
  // An empty value drops the option as well; otherwise p4 would take the next argument as its
  // value.
  if (value.empty()) return;
  spec.args.emplace_back(option);
  spec.args.push_back(value);
}

bool starts_with_bytes(std::string_view bytes, std::string_view mark) {
  return bytes.size() >= mark.size() && bytes.substr(0, mark.size()) == mark;
}

constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";
constexpr std::string_view utf16_little_endian_mark = "\xFF\xFE";
constexpr std::string_view utf16_big_endian_mark = "\xFE\xFF";

// Expects bytes that already failed the UTF-8 check. The mark itself is cut off before decoding,
// whereas valid UTF-8 that starts with a mark never gets here and keeps it.
std::string decode_invalid_utf8(std::string_view bytes) {
  if (starts_with_bytes(bytes, utf8_mark)) return decode_utf8_lossy(bytes.substr(3));
  if (starts_with_bytes(bytes, utf16_little_endian_mark)) {
    return decode_utf16(bytes.substr(2), false);
  }
  if (starts_with_bytes(bytes, utf16_big_endian_mark)) return decode_utf16(bytes.substr(2), true);
  return decode_windows_1251(bytes);
}

}  // namespace

ProcessSpec build_p4_command(const P4Connection& connection, bool json_mode) {
  ProcessSpec spec;
  spec.program = "p4";
  add_global_option(spec, "-p", connection.port);
  add_global_option(spec, "-u", connection.user);
  add_global_option(spec, "-c", connection.client);
  if (json_mode) {
    // These are global options, which p4 accepts only before the command name, so callers append
    // the command and its arguments after them.
    spec.args.emplace_back("-ztag");
    spec.args.emplace_back("-Mj");
  }
  return spec;
}

std::string decode_output(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  return decode_invalid_utf8(bytes);
}

std::string decode_owned_output(std::string bytes) {
  // Returning the parameter moves it, so a caller that passes an rvalue gets its own buffer back.
  if (is_valid_utf8(bytes)) return bytes;
  return decode_invalid_utf8(bytes);
}

bool starts_with_byte_order_mark(std::string_view bytes) {
  return starts_with_bytes(bytes, utf8_mark) ||
         starts_with_bytes(bytes, utf16_little_endian_mark) ||
         starts_with_bytes(bytes, utf16_big_endian_mark);
}

}  // namespace keep
