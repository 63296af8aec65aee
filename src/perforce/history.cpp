#include "perforce/history.h"

#include "perforce/run_answers.h"

namespace keep {

CommandResult p4_history(const AppState& state, const std::string& path) {
  // The path goes to p4 exactly as given; only the empty text, never an argument, becomes "//...".
  // Without "-l" the server cuts every description after 31 characters.
  return answer_records(
      state, {"changes", "-l", "-s", "submitted", "-m", "50", path.empty() ? "//..." : path});
}

}  // namespace keep
