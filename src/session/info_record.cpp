/*
 * Reads only the front record of an answer; later records are ignored, and an empty list is a
 * normal case.
 */
#include "session/info_record.h"

namespace keep {

std::string first_record_json(const std::vector<P4Record>& records) {
  return records.empty() ? "null" : records.front().to_json();
}

std::string workspace_root(const std::vector<P4Record>& records) {
  if (records.empty()) return "";
  const std::string* root = records.front().text("clientRoot");
  return root ? *root : "";
}

}  // namespace keep
