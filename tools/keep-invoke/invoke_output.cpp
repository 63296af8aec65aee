/*
 * Formats events and answers as single JSON lines and passes them to one writer. emit and answer
 * build their line with the free functions first and then meet in write, which alone takes the
 * lock. config_dir is separate from that path and looks up the folder in the environment on each
 * call.
 */
#include "invoke_output.h"

#include <cstdlib>
#include <utility>

#include <nlohmann/json.hpp>

#include "sha256.h"

namespace keep {

namespace {

// Adds the surrounding quotes and escapes line breaks, so a text of several lines still fits on
// one output line.
std::string json_quoted(std::string_view text) {
  // Error texts and names come from outside; invalid UTF-8 is replaced rather than refused.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The same folder the desktop program uses, so commands that keep files there behave alike.
std::optional<std::filesystem::path> configuration_folder() {
  const char* config_home = std::getenv("XDG_CONFIG_HOME");
  // A relative path is ignored as if the variable were unset, and HOME is tried next.
  if (config_home != nullptr && std::filesystem::path(config_home).is_absolute()) {
    return std::filesystem::path(config_home) / "com.maldrith.corvane-keep";
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && std::filesystem::path(home).is_absolute()) {
    return std::filesystem::path(home) / ".config" / "com.maldrith.corvane-keep";
  }
  return std::nullopt;
}

}  // namespace

// The payload is inserted as it stands, so it must already be valid JSON without line breaks.
std::string event_line(std::string_view event, std::string_view payload_json) {
  std::string line = "{\"event\":" + json_quoted(event) + ",\"payload\":";
  line.append(payload_json).push_back('}');
  return line;
}

// The kind decides how the body is read: JSON goes in unchanged, an error text is quoted, and
// bytes are replaced by their length and hash, so a body of 3 raw bytes gives "bytes":3 and its
// sha256.
std::string answer_line(std::string_view command, const CommandResult& result) {
  std::string line = "{\"answer\":" + json_quoted(command);
  switch (result.kind) {
    case CommandResult::Kind::json:
      line.append(",\"ok\":true,\"value\":").append(result.body);
      break;
    case CommandResult::Kind::bytes:
      line.append(",\"ok\":true,\"bytes\":").append(std::to_string(result.body.size()));
      line.append(",\"sha256\":\"").append(sha256_hex(result.body)).append("\"");
      break;
    case CommandResult::Kind::error:
      line.append(",\"ok\":false,\"error\":").append(json_quoted(result.body));
      break;
  }
  line.push_back('}');
  return line;
}

InvokeOutput::InvokeOutput(std::function<void(const std::string&)> write_line)
    : write_line_(std::move(write_line)) {}

void InvokeOutput::emit(std::string_view event, std::string payload_json) {
  write(event_line(event, payload_json));
}

std::optional<std::filesystem::path> InvokeOutput::config_dir() const {
  return configuration_folder();
}

void InvokeOutput::answer(std::string_view command, const CommandResult& result) {
  write(answer_line(command, result));
}

// The lock is held while the callback runs and isn't recursive, so the callback must not emit or
// answer through this object.
void InvokeOutput::write(const std::string& line) {
  std::lock_guard lock(mutex_);
  write_line_(line);
}

}  // namespace keep
