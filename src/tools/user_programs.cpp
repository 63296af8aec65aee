#include "tools/user_programs.h"

#include <filesystem>
#include <system_error>

#include "core/process.h"

namespace keep {

Status open_with_default_program(const std::string& path) {
  // Absolute, so that no path can be taken for an option.
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  ProcessSpec spec;
  spec.program = "xdg-open";
  spec.args = {absolute.string()};
  return start_detached(spec);
}

}  // namespace keep
