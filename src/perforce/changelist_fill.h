#pragma once
// A numbered changelist made and then filled with files in two steps, and the changelists of this
// process that are between those steps, which the cleanup of empty changelists must spare.

#include <optional>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/result.h"

namespace keep {

// Whether changelist `number` may be one that a command of this process has created and not yet
// filled: it is one, or a creation has not yet learnt its number and so every number may be it.
bool is_being_filled(const std::string& number);

// Spares the changelist it creates from the cleanup for the life of the object, from before p4
// creates it, so that a listing between the creation and the filling never finds it unguarded.
class FillingChangelist {
 public:
  FillingChangelist();
  ~FillingChangelist();
  FillingChangelist(const FillingChangelist&) = delete;
  FillingChangelist& operator=(const FillingChangelist&) = delete;

  // create_changelist; call it once.
  Result<std::string> create(const P4Connection& connection, const std::string& description);

 private:
  std::optional<std::string> number_;
};

// Creates a changelist with `description` and reopens `files` into it; answers its number. A
// reopen that moved nothing (no output, only an error output) fails with that error output. The
// changelist stays on the server after a failed reopen.
Result<std::string> commit_to_new_changelist(const P4Connection& connection,
                                             const std::string& description,
                                             const std::vector<std::string>& files);

}  // namespace keep
