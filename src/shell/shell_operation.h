#pragma once
// Operations of the shell and its plugins that the page may call (each subject to the grant list).

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/command_result.h"

namespace keep {

class MainWindow;

// Answers the page's call; called once, on the main thread.
using OperationReply = std::function<void(CommandResult)>;
using ShellOperation =
    std::function<void(MainWindow& window, const nlohmann::json& args, OperationReply reply)>;
// Given an address of a link the user clicked, opens it elsewhere and returns true, or returns
// false.
using LinkHandler = std::function<bool(std::string_view url)>;

struct Plugin {
  std::string group;
  std::map<std::string, ShellOperation, std::less<>> operations;
  LinkHandler link_handler;  // only the opener has one
};

// Shared by the operations that take a text argument.
inline std::string text_argument(const nlohmann::json& args, const char* key) {
  auto found = args.find(key);
  return found != args.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace keep
