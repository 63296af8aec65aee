#pragma once
// What the project-tool tests share: the scripted p4, a workspace folder of their own, and a
// folder first on PATH where stand-ins of the desktop's programs record how they were called.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "session_fixture.h"

namespace keep::testing_support {

// Sets environment variables for the life of the object; the values from before come back after.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  void set(const std::string& name, const std::optional<std::string>& value);

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

class ToolsTest : public SessionTest {
 protected:
  void SetUp() override;

  // "where" answers this record: depotFile, clientFile and path.
  void where_gives(const std::string& depot, const std::string& path);
  // The file, with its folders, under the workspace; its path.
  std::filesystem::path workspace_file(const std::string& relative, const std::string& bytes = "x");
  // Puts a stand-in named `name` (recording its calls) on PATH.
  void install_standin(const std::string& name);
  // Each recorded call: the program's name, then its arguments. Waits up to 10 s for `count`.
  std::vector<std::vector<std::string>> calls(std::size_t count = 0) const;

  const std::filesystem::path& scratch() const { return folder_.path(); }
  std::filesystem::path workspace() const { return folder_.path() / "ws"; }

  ScopedEnvironment environment;

 private:
  test_support::TempFolder folder_;
  std::optional<test_support::PathPrefix> standins_;
};

std::string read_file(const std::filesystem::path& path);

}  // namespace keep::testing_support
