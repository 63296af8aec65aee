#pragma once
// What one command answers the page: a JSON value (already serialised), raw bytes, or an error
// text.

#include <string>
#include <utility>

namespace keep {

struct CommandResult {
  enum class Kind { json, bytes, error };

  Kind kind;
  std::string body;  // serialised JSON, the raw bytes, or the error text

  static CommandResult json(std::string serialised) { return {Kind::json, std::move(serialised)}; }
  static CommandResult bytes(std::string raw) { return {Kind::bytes, std::move(raw)}; }
  static CommandResult error(std::string text) { return {Kind::error, std::move(text)}; }
};

}  // namespace keep
