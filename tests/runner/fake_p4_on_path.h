#pragma once
// Puts the scripted fake `p4` first on PATH for one test and reads back what it recorded.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "path_prefix.h"
#include "temp_folder.h"

namespace keep::test_support {

class FakeP4 {
 public:
  FakeP4();
  ~FakeP4();
  FakeP4(const FakeP4&) = delete;
  FakeP4& operator=(const FakeP4&) = delete;

  // The steps the next runs play (see tests/fake-p4/fake_p4_program.cpp).
  void script(const std::vector<std::string>& steps) const;
  // One entry per run: {"argv":[...],"env":{...},"stdin":...}.
  std::vector<nlohmann::json> runs() const;
  const std::filesystem::path& folder() const { return folder_.path(); }

 private:
  TempFolder folder_;
  PathPrefix path_;
};

}  // namespace keep::test_support
