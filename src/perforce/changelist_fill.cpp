#include "perforce/changelist_fill.h"

#include <mutex>
#include <unordered_map>

#include "core/changelist.h"
#include "core/p4_command.h"
#include "core/p4_output.h"
#include "core/p4_runner.h"
#include "core/text.h"
#include "perforce/run_answers.h"

namespace keep {

namespace {

std::mutex filling_mutex;
// Number → how many commands are filling it (a number can only come back after a deletion).
std::unordered_map<std::string, int> filling;

// run_p4_text's rules and report, also telling whether p4 printed nothing on standard output.
struct ReopenOutcome {
  std::string text;
  bool printed_nothing;
};
Result<ReopenOutcome> reopen(const P4Connection& connection, const std::vector<std::string>& args) {
  ProcessSpec spec = build_p4_command(connection, false);
  spec.args.insert(spec.args.end(), args.begin(), args.end());
  auto run = run_process(spec);
  if (!run) {
    std::string error = "Failed to start p4: " + run.error();
    log_p4_command(args, 0, false, error);
    return fail(std::move(error));
  }
  auto output = read_text_output(run.value());
  if (!output) {
    log_p4_command(args, 0, false, output.error());
    return output.failure();
  }
  log_p4_command(args, output.value().line_count, true, std::nullopt);
  return ReopenOutcome{std::move(output.value().text), trim_view(run.value().out).empty()};
}

}  // namespace

bool is_being_filled(const std::string& number) {
  std::lock_guard lock(filling_mutex);
  return filling.contains(number);
}

FillingChangelist::FillingChangelist(std::string number) : number_(std::move(number)) {
  std::lock_guard lock(filling_mutex);
  ++filling[number_];
}

FillingChangelist::~FillingChangelist() {
  std::lock_guard lock(filling_mutex);
  if (--filling[number_] == 0) filling.erase(number_);
}

Result<std::string> commit_to_new_changelist(const P4Connection& connection,
                                             const std::string& description,
                                             const std::vector<std::string>& files) {
  auto number = create_changelist(connection, description);
  if (!number) return number;
  const FillingChangelist being_filled(number.value());
  auto moved = reopen(connection, verb_and_files({"reopen", "-c", number.value()}, files));
  if (!moved) return moved.failure();
  if (moved.value().printed_nothing && !moved.value().text.empty()) {
    return fail(std::move(moved.value().text));
  }
  return number;
}

}  // namespace keep
