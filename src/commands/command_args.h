#pragma once
// Taking one named argument out of the page's argument object, with the shell's texts for a missing
// or mistyped one. The four kinds a command argument can have are the four C++ types below.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/result.h"

namespace keep {

enum class ArgKind { text, text_list, boolean, unsigned_integer };

template <class T>
inline constexpr bool is_argument_type = false;
template <>
inline constexpr bool is_argument_type<std::string> = true;
template <>
inline constexpr bool is_argument_type<std::vector<std::string>> = true;
template <>
inline constexpr bool is_argument_type<bool> = true;
template <>
inline constexpr bool is_argument_type<std::uint64_t> = true;

template <class T>
constexpr ArgKind argument_kind() {
  static_assert(is_argument_type<T>, "a command argument is text, a list of text, bool or u64");
  if constexpr (std::is_same_v<T, std::string>) return ArgKind::text;
  if constexpr (std::is_same_v<T, std::vector<std::string>>) return ArgKind::text_list;
  if constexpr (std::is_same_v<T, bool>) return ArgKind::boolean;
  return ArgKind::unsigned_integer;
}

// The value under `key` converted to T, or the shell's text naming the key and the command.
// `args` that is not an object has no keys.
template <class T>
Result<T> take_argument(const nlohmann::json& args, std::string_view key, std::string_view command);

template <>
Result<std::string> take_argument(const nlohmann::json&, std::string_view, std::string_view);
template <>
Result<std::vector<std::string>> take_argument(const nlohmann::json&, std::string_view,
                                               std::string_view);
template <>
Result<bool> take_argument(const nlohmann::json&, std::string_view, std::string_view);
template <>
Result<std::uint64_t> take_argument(const nlohmann::json&, std::string_view, std::string_view);

}  // namespace keep
