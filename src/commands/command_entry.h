#pragma once
// One command of the table: its name, its arguments in declaration order and how its body runs.
// A body is a plain function answering CommandResult; its parameter types give the argument kinds,
// so wiring a built body is one line:
//   CommandResult p4_opened(const AppState&, const std::string& scope);
//   wired("p4_opened", p4_opened, "scope")

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/command_args.h"
#include "core/app_state.h"
#include "core/command_result.h"

namespace keep {

struct ArgumentEntry {
  std::string_view key;
  ArgKind kind;
};

struct CommandEntry {
  std::string_view name;
  bool takes_state;
  std::vector<ArgumentEntry> args;
  // Converts the arguments in declaration order and runs the body; the first argument that cannot
  // be taken answers the shell's text and the body does not run.
  std::function<CommandResult(AppState&, const nlohmann::json& args)> run;
};

namespace binding {

template <class... Args>
struct ArgList {};

// Splits a body's parameters into "takes the state" and the named arguments.
template <class... Params>
struct BodyParams {
  static constexpr bool with_state = false;
  using Args = ArgList<Params...>;
};
template <class... Rest>
struct BodyParams<const AppState&, Rest...> {
  static constexpr bool with_state = true;
  using Args = ArgList<Rest...>;
};
template <class... Rest>
struct BodyParams<AppState&, Rest...> {
  static constexpr bool with_state = true;
  using Args = ArgList<Rest...>;
};

template <std::size_t N>
using Keys = std::array<std::string_view, N>;

template <class... Args, class Call, std::size_t... I>
CommandResult take_and_call(const Call& call, AppState& state,
                            [[maybe_unused]] const nlohmann::json& args, std::string_view command,
                            [[maybe_unused]] const Keys<sizeof...(Args)>& keys,
                            std::index_sequence<I...>) {
  std::tuple<std::optional<std::remove_cvref_t<Args>>...> values;
  std::optional<Failure> failure;
  [[maybe_unused]] const auto take = [&](auto& slot, std::string_view key) {
    using Value = typename std::remove_reference_t<decltype(slot)>::value_type;
    Result<Value> taken = take_argument<Value>(args, key, command);
    if (!taken) {
      failure = taken.failure();
      return false;
    }
    slot.emplace(std::move(taken).value());
    return true;
  };
  if (!(take(std::get<I>(values), keys[I]) && ...)) return CommandResult::error(failure->text);
  return call(state, *std::get<I>(values)...);
}

// `call` receives the state and then the converted arguments, whether or not the body takes the
// state.
template <class... Args, class Call>
CommandEntry make_entry(std::string_view name, bool takes_state, Keys<sizeof...(Args)> keys,
                        Call call) {
  const std::array<ArgKind, sizeof...(Args)> kinds{argument_kind<std::remove_cvref_t<Args>>()...};
  std::vector<ArgumentEntry> entries;
  for (std::size_t i = 0; i < keys.size(); ++i) entries.push_back({keys[i], kinds[i]});
  return {name, takes_state, std::move(entries),
          [name, keys, call](AppState& state, const nlohmann::json& args) {
            return take_and_call<Args...>(call, state, args, name, keys,
                                          std::index_sequence_for<Args...>{});
          }};
}

template <class Body, bool WithState, class... Args, class... KeyTexts>
CommandEntry bind(std::string_view name, Body body, ArgList<Args...>, KeyTexts... keys) {
  static_assert(sizeof...(KeyTexts) == sizeof...(Args), "one key per argument");
  const Keys<sizeof...(Args)> key_views{std::string_view(keys)...};
  if constexpr (WithState) {
    return make_entry<Args...>(name, true, key_views, [body](AppState& state, Args... values) {
      return body(state, values...);
    });
  } else {
    return make_entry<Args...>(name, false, key_views,
                               [body](AppState&, Args... values) { return body(values...); });
  }
}

}  // namespace binding

template <class... Params, class... KeyTexts>
CommandEntry wired(std::string_view name, CommandResult (*body)(Params...), KeyTexts... keys) {
  using Split = binding::BodyParams<Params...>;
  return binding::bind<decltype(body), Split::with_state>(name, body, typename Split::Args{},
                                                          keys...);
}

}  // namespace keep
