/*
 * Shelves, unshelves and deletes a changelist's shelf, answering p4's text, and describes the
 * shelved files as one record.
 */
#include "perforce/shelves.h"

#include "perforce/run_answers.h"

namespace keep {

// "-f" lets files already on the shelf be replaced.
CommandResult p4_shelve(const AppState& state, const std::string& change) {
  return answer_text(state, {"shelve", "-f", "-c", change});
}

CommandResult p4_unshelve(const AppState& state, const std::string& change) {
  return answer_text(state, {"unshelve", "-s", change, "-f"});
}

CommandResult p4_delete_shelf(const AppState& state, const std::string& change) {
  return answer_text(state, {"shelve", "-d", "-c", change});
}

// Without "-S", describe would not list the shelved files.
CommandResult p4_shelved_files(const AppState& state, const std::string& change) {
  return answer_first_record(state, {"describe", "-s", "-S", change});
}

}  // namespace keep
