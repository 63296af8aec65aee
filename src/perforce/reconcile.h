#pragma once
// Work done outside Perforce opened for edit, add or delete in the default changelist.

#include <string>

#include "core/app_state.h"
#include "core/command_result.h"

namespace keep {

// Reconciles everything below the working folder `scope` ("" for everything mapped).
CommandResult p4_scan(const AppState& state, const std::string& scope);
// Reconciles one depot path, or one local file or folder.
CommandResult p4_reconcile(const AppState& state, const std::string& path);

// The last argument of "reconcile" for `path`: a depot path is always a folder; a local path
// gets "/..." only when it names an existing folder. An existing local path is a name, so its
// wildcard characters are escaped, and `force` is set: without "-f" a real server skips new files
// whose names hold them.
struct ReconcileTarget {
  std::string path;
  bool force = false;
  bool operator==(const ReconcileTarget&) const = default;
};
ReconcileTarget reconcile_target(const std::string& path);

}  // namespace keep
