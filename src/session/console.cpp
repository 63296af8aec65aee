#include "session/console.h"

#include <optional>

#include "core/json_text.h"
#include "core/p4_command.h"
#include "core/p4_output.h"
#include "core/p4_runner.h"
#include "core/process.h"
#include "core/text.h"

namespace keep {

namespace {

// Standard error follows standard output on a line of its own, untrimmed; blank error output adds
// nothing.
std::string joined_output(std::string out, const std::string& err) {
  if (trim(err).empty()) return out;
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out + err;
}

}  // namespace

CommandResult p4_console(const AppState& state, const std::vector<std::string>& args) {
  Result<P4Connection> connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());

  ProcessSpec spec = build_p4_command(connection.value(), false);
  // A form command would wait for an editor nobody sees; this one fails at once instead.
  spec.extra_env.emplace_back("P4EDITOR", "/bin/false");
  spec.args.insert(spec.args.end(), args.begin(), args.end());

  Result<ProcessOutcome> run = run_process(spec);
  if (!run) return CommandResult::error("Failed to start p4: " + run.error());
  const ProcessOutcome& outcome = run.value();

  const std::string err = decode_output(outcome.err);
  std::string output = joined_output(decode_output(outcome.out), err);

  const bool ok = outcome.term_signal == 0 && outcome.exit_code == 0;
  std::optional<std::string> error;
  if (!ok) error = p4_exit_failure(outcome.exit_code, outcome.term_signal, trim(err)).value_or("");
  log_p4_command(args, count_lines(output), ok, error);
  return CommandResult::json(json_string(output));
}

}  // namespace keep
