/*
 * Points the fake p4 at a script and a record file in the test's own folder, through environment
 * variables that child processes inherit, and parses the records back.
 */
#include "fake_p4_on_path.h"

#include <stdlib.h>

#include <fstream>

namespace keep::test_support {

FakeP4::FakeP4() : path_(FAKE_P4_DIR) {
  setenv("FAKE_P4_SCRIPT", (folder() / "script").c_str(), 1);
  setenv("FAKE_P4_RECORD", (folder() / "runs").c_str(), 1);
  script({});
}

FakeP4::~FakeP4() {
  unsetenv("FAKE_P4_SCRIPT");
  unsetenv("FAKE_P4_RECORD");
  unsetenv("FAKE_P4_RECORD_ENV");
}

// Replaces the earlier steps, while the record file keeps growing.
void FakeP4::script(const std::vector<std::string>& steps) const {
  std::ofstream file(folder() / "script", std::ios::trunc);
  for (const std::string& step : steps) file << step << '\n';
}

// Before the first run there is no file, and the list is empty.
std::vector<nlohmann::json> FakeP4::runs() const {
  std::vector<nlohmann::json> runs;
  std::ifstream file(folder() / "runs");
  std::string line;
  while (std::getline(file, line)) runs.push_back(nlohmann::json::parse(line));
  return runs;
}

}  // namespace keep::test_support
