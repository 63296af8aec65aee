#pragma once
// Where the running program's file is: the folder it was installed in holds its other files.

#include <filesystem>

namespace keep {

// The program's file as started, links followed; empty when it cannot be read.
std::filesystem::path program_path();

}  // namespace keep
