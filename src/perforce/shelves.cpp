#include "perforce/shelves.h"

#include "perforce/p4_answers.h"

namespace keep {

CommandResult p4_shelve(const AppState& state, const std::string& change) {
  return text_command(state, {"shelve", "-f", "-c", change});
}

CommandResult p4_unshelve(const AppState& state, const std::string& change) {
  return text_command(state, {"unshelve", "-s", change, "-f"});
}

CommandResult p4_delete_shelf(const AppState& state, const std::string& change) {
  return text_command(state, {"shelve", "-d", "-c", change});
}

CommandResult p4_shelved_files(const AppState& state, const std::string& change) {
  return first_record_command(state, {"describe", "-s", "-S", change});
}

}  // namespace keep
