#pragma once
// A numbered changelist made and then filled with files in two steps, and the changelists of this
// process that are between those steps, which the cleanup of empty changelists must spare.

#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/result.h"

namespace keep {

// Whether a command of this process has created changelist `number` and not yet filled it.
bool is_being_filled(const std::string& number);

// Marks a changelist as being filled for the life of the object.
class FillingChangelist {
 public:
  explicit FillingChangelist(std::string number);
  ~FillingChangelist();
  FillingChangelist(const FillingChangelist&) = delete;
  FillingChangelist& operator=(const FillingChangelist&) = delete;

 private:
  std::string number_;
};

// Creates a changelist with `description` and reopens `files` into it; answers its number. A
// reopen that moved nothing (no output, only an error output) fails with that error output. The
// changelist stays on the server after a failed reopen.
Result<std::string> commit_to_new_changelist(const P4Connection& connection,
                                             const std::string& description,
                                             const std::vector<std::string>& files);

}  // namespace keep
