/*
 * Turns a depot path into a local one with a single run of p4, telling a failed run apart from an
 * answer without a path.
 */
#include "tools/where_path.h"

#include "core/p4_runner.h"

namespace keep {

Result<std::string> local_path_of(const P4Connection& connection, const std::string& depot) {
  auto records = run_p4_json(connection, {"where", depot});
  if (!records) return records.failure();
  const std::string* path =
      records.value().empty() ? nullptr : records.value().front().text("path");
  if (path == nullptr) return fail("Could not resolve the file path");
  return *path;
}

}  // namespace keep
