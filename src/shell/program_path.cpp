/*
 * Asks Linux's /proc link for the running executable, copying the answer before freeing GLib's
 * string.
 */
#include "shell/program_path.h"

#include <glib.h>

namespace keep {

std::filesystem::path program_path() {
  gchar* program = g_file_read_link("/proc/self/exe", nullptr);
  if (program == nullptr) return {};
  std::filesystem::path path(program);
  g_free(program);
  return path;
}

}  // namespace keep
