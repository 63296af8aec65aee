/*
 * Builds a fresh server with two users for each test and gives tests two ways to act on it. p4 and
 * submit_new_files run the p4 client directly to prepare state, while as, value_of and error_of
 * send calls through the driver and hand back its answers. SetUp has to finish before any of them,
 * since they use the server's port and each user's desk.
 */
#include "working_copy_fixture.h"

#include <fstream>
#include <iterator>

namespace keep::testing_support {

using nlohmann::json;

void WorkingCopy::SetUp() {
  server_ = std::make_unique<StandinServer>(scratch_.path() / "server", false);
  alice_ = {"alice", "Alice-Keep-1", scratch_.path() / "alice-ws",
            std::make_unique<Desk>(scratch_.path() / "alice-home")};
  bob_ = {"bob", "Bob-Keep-2", scratch_.path() / "bob-ws",
          std::make_unique<Desk>(scratch_.path() / "bob-home")};
  for (const User* user : {&alice_, &bob_}) {
    std::filesystem::create_directories(user->root);
    const std::string workspace = user->name + "-ws";
    user->desk->p4({"-p", server_->port(), "-u", user->name, "client", "-i"},
                   "Client: " + workspace + "\nRoot: " + user->root.string() +
                       "\nView:\n\t//depot/... //" + workspace + "/...\n");
    // The password has to exist before the login, and passwd deletes the user's tickets, so the
    // login comes last.
    user->desk->p4({"-p", server_->port(), "-u", user->name, "passwd", "-P", user->password});
    user->desk->p4({"-p", server_->port(), "-u", user->name, "login"}, user->password + "\n");
  }
}

void WorkingCopy::p4(const User& user, const std::vector<std::string>& args) const {
  // The global options stand before the command name, where p4 expects them.
  std::vector<std::string> full = {"-p", server_->port(), "-u", user.name, "-c", user.name + "-ws"};
  full.insert(full.end(), args.begin(), args.end());
  user.desk->p4(full);
}

void WorkingCopy::submit_new_files(const User& user, const std::vector<std::string>& names,
                                   const std::string& description,
                                   const std::vector<std::string>& flags) {
  std::vector<std::string> add = {"add"};
  add.insert(add.end(), flags.begin(), flags.end());
  for (const std::string& name : names) add.push_back((user.root / name).string());
  p4(user, add);
  // Submits the user's whole default changelist, so files already open there would go along.
  p4(user, {"submit", "-d", description});
}

// Each run of the driver starts with no connection, so every script begins with a login. Its step
// is removed at the end, which makes steps[0] the answer to calls[0].
std::vector<Step> WorkingCopy::as(const User& user, const std::vector<std::string>& calls) {
  std::vector<std::string> script = {call("p4_login", {{"port", server_->port()},
                                                       {"user", user.name},
                                                       {"password", user.password},
                                                       {"client", user.name + "-ws"}})};
  script.insert(script.end(), calls.begin(), calls.end());
  std::vector<Step> steps = steps_of(user.desk->invoke(script));
  // EXPECT rather than ASSERT, because gtest's ASSERT macros work only in functions returning
  // void. The test goes on after a failure, hence the check for an empty list before front().
  EXPECT_EQ(steps.size(), script.size()) << user.desk->last_output();
  if (steps.empty()) return steps;
  EXPECT_EQ(steps.front().answer["ok"], true) << steps.front().answer;
  steps.erase(steps.begin());
  return steps;
}

// Gives a null JSON value when there is no step or the answer has no "value".
json WorkingCopy::value_of(const User& user, const std::string& command, const json& args) {
  const std::vector<Step> steps = as(user, {call(command, args)});
  if (steps.empty()) return nullptr;
  EXPECT_EQ(steps[0].answer["ok"], true) << command << ": " << steps[0].answer;
  return steps[0].answer.value("value", json());
}

// Gives an empty string when there is no step or the answer has no "error".
std::string WorkingCopy::error_of(const User& user, const std::string& command, const json& args) {
  const std::vector<Step> steps = as(user, {call(command, args)});
  if (steps.empty()) return "";
  EXPECT_EQ(steps[0].answer["ok"], false) << command << ": " << steps[0].answer;
  return steps[0].answer.value("error", "");
}

void WorkingCopy::write(const std::filesystem::path& file, const std::string& content) {
  std::filesystem::create_directories(file.parent_path());
  // Perforce leaves synced files read-only until they are opened, so without the added owner
  // permission the stream couldn't open them.
  if (std::filesystem::exists(file)) {
    std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
  }
  std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

// A file that can't be opened reads as an empty string, the same as an empty file.
std::string WorkingCopy::read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string depot(const std::string& name) { return "//depot/" + name; }

// Skips other events and keeps the order of the log, so tests can compare the whole sequence of
// commands.
std::vector<std::string> logged_commands(const std::vector<json>& events) {
  std::vector<std::string> commands;
  for (const json& event : events) {
    if (event["event"] == "p4-log") commands.push_back(event["payload"]["cmd"]);
  }
  return commands;
}

}  // namespace keep::testing_support
