/*
 * Turns one named value of the page's JSON arguments into a C++ value, or into a failure whose
 * text names the key and the command. A lookup comes first, then a type check, and only then the
 * conversion. Mismatches are put into words by one shared chain of helpers, so the four argument
 * kinds fail with the same wording.
 */
#include "commands/command_args.h"

#include <functional>

namespace keep {

namespace {

using nlohmann::json;

// What was found, in the words of the mismatch text: integer `5`, string "x", sequence, ...
std::string describe(const json& found) {
  switch (found.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return found.get<bool>() ? "boolean `true`" : "boolean `false`";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "integer `" + found.dump() + "`";
    case json::value_t::number_float:
      return "floating point `" + found.dump() + "`";
    case json::value_t::string:
      // Dumping adds the quotes and escapes. The replace handler matters because the default one
      // throws on invalid UTF-8, which would lose the mismatch text.
      return "string " + found.dump(-1, ' ', false, json::error_handler_t::replace);
    case json::value_t::array:
      return "sequence";
    case json::value_t::object:
      return "map";
    case json::value_t::binary:
    case json::value_t::discarded:
      break;
  }
  return "byte array";
}

Failure invalid_args(std::string_view key, std::string_view command, const std::string& detail) {
  std::string text = "invalid args `";
  text.append(key).append("` for command `").append(command).append("`: ").append(detail);
  return fail(std::move(text));
}

// For the number 5 under "scope" of p4_opened the text becomes: invalid args `scope` for command
// `p4_opened`: invalid type: integer `5`, expected a string.
Failure invalid_type(std::string_view key, std::string_view command, const json& found,
                     std::string_view expected) {
  std::string detail = "invalid type: " + describe(found) + ", expected ";
  detail.append(expected);
  return invalid_args(key, command, detail);
}

// The value under `key`, or the missing-key failure.
Result<const json*> find_argument(const json& args, std::string_view key,
                                  std::string_view command) {
  if (args.is_object()) {
    const auto found = args.find(key);
    // The pointer leads into `args`, so it is good only while the caller keeps that object alive
    // and unchanged. A key holding null counts as found and fails later as a wrong type, not as
    // missing.
    if (found != args.end()) return &*found;
  }
  std::string detail = "command ";
  detail.append(command).append(" missing required key ").append(key);
  return invalid_args(key, command, detail);
}

// Parsed non-negative integers are unsigned, built ones may be signed; negatives and fractions are
// the mismatch.
bool fits_u64(const json& value) {
  // The unsigned test must come first: is_number_integer is true for unsigned values too, and one
  // above the int64 maximum would read as negative in the second test. A built 5 passes through
  // the second test, while -1 and 5.0 fail both.
  return value.is_number_unsigned() ||
         (value.is_number_integer() && value.get<std::int64_t>() >= 0);
}

// `accepts` is a predicate or a json member such as &json::is_string.
template <class T, class Accepts>
Result<T> take_scalar(const json& args, std::string_view key, std::string_view command,
                      Accepts accepts, std::string_view expected) {
  const Result<const json*> found = find_argument(args, key, command);
  if (!found) return found.failure();
  const json& value = *found.value();
  // Checking before get matters because get converts between number kinds without complaint: 2.5
  // would be cut to 2 for a u64.
  if (!std::invoke(accepts, value)) return invalid_type(key, command, value, expected);
  return value.get<T>();
}

}  // namespace

template <>
Result<std::string> take_argument(const json& args, std::string_view key,
                                  std::string_view command) {
  return take_scalar<std::string>(args, key, command, &json::is_string, "a string");
}

template <>
Result<std::vector<std::string>> take_argument(const json& args, std::string_view key,
                                               std::string_view command) {
  const Result<const json*> found = find_argument(args, key, command);
  if (!found) return found.failure();
  const json& value = *found.value();
  if (!value.is_array()) return invalid_type(key, command, value, "a sequence");
  std::vector<std::string> texts;
  texts.reserve(value.size());
  for (const json& element : value) {
    // One wrong element fails the whole list, and the text describes that element, not the list:
    // ["a", 5] reports integer `5`, expected a string. An empty array is accepted and gives an
    // empty list.
    if (!element.is_string()) return invalid_type(key, command, element, "a string");
    texts.push_back(element.get<std::string>());
  }
  return texts;
}

template <>
Result<bool> take_argument(const json& args, std::string_view key, std::string_view command) {
  return take_scalar<bool>(args, key, command, &json::is_boolean, "a boolean");
}

template <>
Result<std::uint64_t> take_argument(const json& args, std::string_view key,
                                    std::string_view command) {
  return take_scalar<std::uint64_t>(args, key, command, &fits_u64, "u64");
}

}  // namespace keep
