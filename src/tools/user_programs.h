#pragma once
// Handing a file or folder to the desktop's own programs.

#include <string>

#include "core/result.h"

namespace keep {

// Opens the path with the program the desktop associates with it (xdg-open, the absolute path as
// one argument, never a shell); not waited for. The error is the system's text.
Status open_with_default_program(const std::string& path);

}  // namespace keep
