#include "tools_fixture.h"

#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include <nlohmann/json.hpp>

namespace keep::testing_support {

ScopedEnvironment::~ScopedEnvironment() {
  for (const auto& [name, value] : saved_) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
}

void ScopedEnvironment::set(const std::string& name, const std::optional<std::string>& value) {
  // Only the first change saves the old value. PRINTED, for example, is set three times in one
  // test; saving again would restore a test's value instead of the original.
  if (!saved_.contains(name)) {
    const char* before = getenv(name.c_str());
    // Unset and empty are kept apart, so a variable that did not exist is removed again.
    saved_[name] = before ? std::optional<std::string>(before) : std::nullopt;
  }
  if (value) {
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
}

std::string read_file(const std::filesystem::path& path) {
  // A file that cannot be opened reads as an empty string, without an error.
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void ToolsTest::SetUp() {
  SessionTest::SetUp();
  std::filesystem::create_directories(workspace());
  std::filesystem::create_directories(scratch() / "standins");
  std::filesystem::create_directories(scratch() / "home");
  // Built only now because its folder did not exist when the fixture was constructed.
  standins_.emplace(scratch() / "standins");
  environment.set("STANDIN_CALLS", (scratch() / "calls").string());
  environment.set("STANDIN_FAILING", std::nullopt);
  environment.set("HOME", (scratch() / "home").string());
  environment.set("XDG_CONFIG_HOME", std::nullopt);
  environment.set("XDG_RUNTIME_DIR", (scratch() / "runtime").string());
  std::filesystem::create_directories(scratch() / "runtime");
  std::filesystem::permissions(scratch() / "runtime", std::filesystem::perms::owner_all);
  environment.set("ProgramFiles", std::nullopt);
  state.replace(
      {.port = "depot:1666", .user = "ada", .client = "ada-ws", .root = workspace().string()});
}

void ToolsTest::where_gives(const std::string& depot, const std::string& path) {
  // Swaps the depot's name for the client's: "//depot/Game/a.cpp" gives "//ada-ws/Game/a.cpp". The
  // path must therefore start with "//depot".
  const nlohmann::json record = {
      {"clientFile", "//ada-ws" + depot.substr(std::string("//depot").size())},
      {"depotFile", depot},
      {"path", path}};
  reply("where", prints(record.dump() + "\n"));
}

std::filesystem::path ToolsTest::workspace_file(const std::string& relative,
                                                const std::string& bytes) {
  const std::filesystem::path path = workspace() / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

void ToolsTest::install_standin(const std::string& name) {
  // The link's name is the name the program is started under. Installing the same name twice
  // throws.
  std::filesystem::create_symlink(RECORD_CALL, scratch() / "standins" / name);
}

std::vector<std::vector<std::string>> ToolsTest::calls(std::size_t count) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::vector<std::vector<std::string>> calls;
  while (true) {
    // Each round reads the file again from its start, so no call is counted twice.
    calls.clear();
    std::ifstream file(scratch() / "calls", std::ios::binary);
    for (std::string line; std::getline(file, line);) {
      std::vector<std::string> call;
      for (std::size_t at = 0; at < line.size();) {
        // Arguments end in a NUL byte: "code", NUL, "/a b", NUL gives two entries. An empty
        // argument between two NULs is kept, and the final NUL adds none.
        const std::size_t end = line.find('\0', at);
        call.push_back(line.substr(at, end - at));
        at = end == std::string::npos ? line.size() : end + 1;
      }
      calls.push_back(std::move(call));
    }
    // After the deadline the calls found so far are returned, so the caller's comparison fails
    // rather than the test hanging.
    if (calls.size() >= count || std::chrono::steady_clock::now() > deadline) return calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace keep::testing_support
