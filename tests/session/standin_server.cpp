/*
 * Keeps a p4d child process running for the life of a StandinServer, and runs client programs from
 * a Desk, whose environment puts home, tickets and trust in one private folder. The server's
 * constructor waits for the port file, so port() can be used as soon as it returns without a
 * failure. A Desk learns of the server only through the port in its arguments. Desk::invoke writes
 * a script, runs it and parses each output line as JSON; steps_of then groups those lines by
 * answer.
 */
#include "standin_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "core/process.h"

// POSIX leaves it to the program to declare this variable. It is needed because posix_spawn takes
// a complete environment, not a list of changes.
extern char** environ;

namespace keep::testing_support {

namespace {

std::string read_text(const std::filesystem::path& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Our environment with `changes` added or replaced, as posix_spawn wants it.
std::vector<std::string> environment_with(
    const std::vector<std::pair<std::string, std::string>>& changes) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    bool replaced = false;
    // The equals sign is part of the comparison: a change to PATH drops PATH=/bin but leaves
    // PATHS=x alone.
    for (const auto& [name, value] : changes) replaced = replaced || text.starts_with(name + "=");
    if (!replaced) entries.push_back(text);
  }
  for (const auto& [name, value] : changes) entries.push_back(name + "=" + value);
  return entries;
}

}  // namespace

StandinServer::StandinServer(const std::filesystem::path& folder, bool ssl,
                             std::vector<std::pair<std::string, std::string>> environment)
    : root_(folder) {
  std::filesystem::create_directories(root_);
  const std::string log = (root_ / "p4d.log").string();
  // Port 0 lets the system choose a free port, so servers of parallel tests do not collide; the
  // number is read back below.
  std::vector<std::string> args = {STANDIN_P4D, "-r", root_.string(), "-p",
                                   ssl ? "ssl:127.0.0.1:0" : "127.0.0.1:0"};
  std::vector<std::string> env = environment_with(environment);
  // These hold pointers into args and env, so both vectors must stay unchanged until posix_spawn
  // returns. A null pointer ends each list.
  std::vector<char*> argv, envp;
  for (std::string& arg : args) argv.push_back(arg.data());
  for (std::string& entry : env) envp.push_back(entry.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT, 0600);
  // Must follow the open of standard output: duplicated earlier, standard error would go to the
  // parent's output and not to the log.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  const int spawned = posix_spawn(&pid_, STANDIN_P4D, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    // posix_spawn returns its error number and leaves the pid unspecified on failure; -1 tells the
    // destructor that there is no child.
    pid_ = -1;
    ADD_FAILURE() << "p4d did not start: " << system_error_text(spawned);
    return;
  }

  // The server writes the port it got once it listens; a generous bound keeps a broken server
  // from hanging the test.
  const std::filesystem::path port_file = root_ / "server.port";
  // 3000 waits of 10 ms give the server about 30 seconds.
  for (int attempt = 0; attempt < 3000 && !std::filesystem::exists(port_file); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::string number = read_text(port_file);
  while (!number.empty() && number.back() == '\n') number.pop_back();
  // A missing port file reads as empty text, so a timeout ends up here too, and the server's log
  // goes into the message.
  if (number.empty()) ADD_FAILURE() << "p4d did not listen: " << read_text(log);
  port_ = (ssl ? "ssl:127.0.0.1:" : "127.0.0.1:") + number;
}

StandinServer::~StandinServer() {
  // kill treats 0 and -1 as groups of processes, so without a child nothing may be signalled.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  // Reaps the child and makes sure it has ended before its folder is removed.
  waitpid(pid_, &status, 0);
}

void StandinServer::change_fingerprint() const {
  // A stream creates no folders, so the ssl folder must already exist under the server's root.
  std::ofstream(root_ / "ssl" / "fingerprint", std::ios::trunc)
      << "0F:1E:2D:3C:4B:5A:69:78:87:96:A5:B4:C3:D2:E1:F0:01:23:45:67\n";
}

Desk::Desk(std::filesystem::path home) : home_(std::move(home)) {
  std::filesystem::create_directories(home_);
}

std::vector<std::pair<std::string, std::string>> Desk::environment() const {
  const std::string bin = std::filesystem::path(STANDIN_P4).parent_path().string();
  return {{"HOME", home_.string()},
          {"P4TICKETS", (home_ / ".p4tickets").string()},
          {"P4TRUST", (home_ / ".p4trust").string()},
          {"PATH", bin + ":/usr/bin:/bin"}};
}

void Desk::p4(const std::vector<std::string>& args, const std::string& input) const {
  ProcessSpec spec;
  spec.program = STANDIN_P4;
  spec.args = args;
  spec.stdin_data = input;
  spec.extra_env = environment();
  Result<ProcessOutcome> run = run_process(spec);
  // Leaves this function only, not the calling test; it keeps value() from being read on a failed
  // start.
  ASSERT_TRUE(run.ok()) << run.error();
  EXPECT_EQ(run.value().exit_code, 0) << run.value().out << run.value().err;
}

std::vector<nlohmann::json> Desk::invoke(const std::vector<std::string>& script) const {
  const std::filesystem::path script_file = home_ / "script.txt";
  // The temporary stream is closed when the statement ends, so the script is complete before
  // keep-invoke opens it.
  std::ofstream(script_file, std::ios::trunc) << [&] {
    std::string text;
    for (const std::string& line : script) text += line + "\n";
    return text;
  }();
  ProcessSpec spec;
  spec.program = KEEP_INVOKE;
  spec.args = {"--script", script_file.string()};
  spec.extra_env = environment();
  Result<ProcessOutcome> run = run_process(spec);
  std::vector<nlohmann::json> lines;
  EXPECT_TRUE(run.ok()) << run.error();
  // ASSERT cannot be used in a function that returns a value, hence EXPECT and an explicit return.
  if (!run.ok()) return lines;
  EXPECT_EQ(run.value().exit_code, 0) << run.value().err;
  // Stored before parsing, so last_output() has the raw text of this run.
  last_output_ = run.value().out;
  std::istringstream output(last_output_);
  for (std::string line; std::getline(output, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

// dump() without an indent stays on one line, as the script takes one call per line:
// call("p4_info") gives p4_info {}.
std::string call(const std::string& command, const nlohmann::json& args) {
  return command + " " + args.dump();
}

// An event, an answer and another answer give two steps, the first with one event and the second
// with none. Events after the last answer belong to no step.
std::vector<Step> steps_of(const std::vector<nlohmann::json>& lines) {
  std::vector<Step> steps;
  std::vector<nlohmann::json> events;
  for (const nlohmann::json& line : lines) {
    if (line.contains("event")) {
      events.push_back(line);
    } else {
      steps.push_back(Step{line, std::move(events)});
      // A moved-from vector has no specified content, so it is emptied before it collects for the
      // next answer.
      events.clear();
    }
  }
  return steps;
}

}  // namespace keep::testing_support
