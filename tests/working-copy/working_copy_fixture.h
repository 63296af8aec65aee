#pragma once
// Two users, each with a workspace of their own, against one stand-in server: alice in alice-ws,
// bob in bob-ws, both mapping //depot/... . Commands run through keep-invoke after a login.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "standin_server.h"
#include "temp_folder.h"

namespace keep::testing_support {

struct User {
  std::string name;
  std::string password;
  std::filesystem::path root;  // the workspace's root
  std::unique_ptr<Desk> desk;
};

class WorkingCopy : public testing::Test {
 protected:
  void SetUp() override;

  // Runs the calls as `user` after a login; gives one step per call (the login's left out).
  std::vector<Step> as(const User& user, const std::vector<std::string>& calls);
  // One call's answer: its value, failing the test on an error.
  nlohmann::json value_of(const User& user, const std::string& command,
                          const nlohmann::json& args = nlohmann::json::object());
  // One call's error text, failing the test on a success.
  std::string error_of(const User& user, const std::string& command,
                       const nlohmann::json& args = nlohmann::json::object());

  // The stand-in's own p4 as `user` in their workspace; fails the test unless it exits 0.
  void p4(const User& user, const std::vector<std::string>& args) const;
  // Files added and submitted by `user` with `description`, paths relative to their root.
  void submit_new_files(const User& user, const std::vector<std::string>& names,
                        const std::string& description, const std::vector<std::string>& flags = {});

  // Local files, written as an editor outside Perforce would (read-only files made writable).
  static void write(const std::filesystem::path& file, const std::string& content);
  static std::string read(const std::filesystem::path& file);

  test_support::TempFolder scratch_;
  std::unique_ptr<StandinServer> server_;
  User alice_;
  User bob_;
};

// The depot path of a name below //depot/.
std::string depot(const std::string& name);
// The p4-log events among `events`, as their command texts.
std::vector<std::string> logged_commands(const std::vector<nlohmann::json>& events);

}  // namespace keep::testing_support
