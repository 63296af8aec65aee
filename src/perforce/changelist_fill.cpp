#include "perforce/changelist_fill.h"

#include <mutex>
#include <unordered_map>

#include "core/p4_runner.h"
#include "perforce/run_answers.h"
#include "session/changelist.h"

namespace keep {

namespace {

std::mutex filling_mutex;
// Creations whose number is not known yet.
int creating = 0;
// Number → how many commands are filling it (a number can only come back after a deletion).
std::unordered_map<std::string, int> filling;

}  // namespace

bool is_being_filled(const std::string& number) {
  std::lock_guard lock(filling_mutex);
  return creating > 0 || filling.contains(number);
}

FillingChangelist::FillingChangelist() {
  std::lock_guard lock(filling_mutex);
  ++creating;
}

FillingChangelist::~FillingChangelist() {
  std::lock_guard lock(filling_mutex);
  if (!number_) {
    --creating;
  } else if (--filling[*number_] == 0) {
    filling.erase(*number_);
  }
}

Result<std::string> FillingChangelist::create(const P4Connection& connection,
                                              const std::string& description) {
  auto number = create_changelist(connection, description);
  if (!number) return number;
  // The creation ends and the number is guarded in one step.
  std::lock_guard lock(filling_mutex);
  --creating;
  number_ = number.value();
  ++filling[*number_];
  return number;
}

Result<std::string> commit_to_new_changelist(const P4Connection& connection,
                                             const std::string& description,
                                             const std::vector<std::string>& files) {
  FillingChangelist being_filled;
  auto number = being_filled.create(connection, description);
  if (!number) return number;
  auto moved =
      run_p4_text_output(connection, verb_and_files({"reopen", "-c", number.value()}, files));
  if (!moved) return moved.failure();
  if (moved.value().from_error_output && !moved.value().text.empty()) {
    return fail(std::move(moved.value().text));
  }
  return number;
}

}  // namespace keep
