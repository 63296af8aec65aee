#pragma once
// A stand-in Perforce server of the test's own, and the desktop program's commands run against it
// through keep-invoke, each in a private home (tickets and trust files of its own).

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace keep::testing_support {

class StandinServer {
 public:
  // Starts p4d on a free loopback port; `ssl` gives the server a fingerprint; `environment`
  // holds the server's knobs.
  StandinServer(const std::filesystem::path& folder, bool ssl,
                std::vector<std::pair<std::string, std::string>> environment = {});
  ~StandinServer();
  StandinServer(const StandinServer&) = delete;
  StandinServer& operator=(const StandinServer&) = delete;

  const std::string& port() const { return port_; }
  // Stands for a new server key: clients that trusted the old one see a mismatch.
  void change_fingerprint() const;

 private:
  std::filesystem::path root_;
  pid_t pid_ = -1;
  std::string port_;
};

// One user's machine: its home with the p4 ticket and trust files.
class Desk {
 public:
  explicit Desk(std::filesystem::path home);

  // Runs the stand-in p4 with `args` (and `input` on its standard input); fails the test unless
  // it exits 0.
  void p4(const std::vector<std::string>& args, const std::string& input = "") const;
  // Runs the script lines through keep-invoke; gives its output lines, parsed.
  std::vector<nlohmann::json> invoke(const std::vector<std::string>& script) const;
  // The raw output of the last invoke.
  const std::string& last_output() const { return last_output_; }

 private:
  std::vector<std::pair<std::string, std::string>> environment() const;

  std::filesystem::path home_;
  mutable std::string last_output_;
};

// A keep-invoke script line.
std::string call(const std::string& command, const nlohmann::json& args = nlohmann::json::object());

// The output split at answers: for each answer, the events printed since the previous one.
struct Step {
  nlohmann::json answer;
  std::vector<nlohmann::json> events;
};
std::vector<Step> steps_of(const std::vector<nlohmann::json>& lines);

}  // namespace keep::testing_support
