#pragma once
// For benches that play the fake p4 of tests/fake-p4 (FAKE_P4_DIR): a new temporary folder whose
// file "script" the fake plays, with the fake first on PATH and recording nothing.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

inline std::filesystem::path fake_p4_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "keep-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
  const std::filesystem::path folder(pattern);
  const char* path = getenv("PATH");
  setenv("PATH", (std::string(FAKE_P4_DIR) + ":" + (path ? path : "")).c_str(), 1);
  setenv("FAKE_P4_SCRIPT", (folder / "script").c_str(), 1);
  unsetenv("FAKE_P4_RECORD");
  return folder;
}
