#include "session/server_trust.h"

#include <string_view>

#include "core/p4_command.h"
#include "core/process.h"
#include "core/text.h"

namespace keep {

namespace {

constexpr std::string_view kTrustWarning =
    "SECURITY: the server's SSL fingerprint has CHANGED \u2014 possible man-in-the-middle. "
    "Verify the server before connecting.";

// Lowering ASCII letters finds exactly what a full Unicode lower-casing would: no other character
// lowers to one of the ASCII letters of the two phrases on its own.
bool says_fingerprint_changed(std::string_view message) {
  const std::string lowered = ascii_lowered(message);
  return lowered.find("has changed") != std::string::npos ||
         lowered.find("mismatch") != std::string::npos;
}

}  // namespace

std::optional<std::string> check_server_trust(const std::string& port) {
  // Not build_p4_command: "-p" goes even with an empty port, and nothing else of the connection.
  ProcessSpec spec;
  spec.program = "p4";
  spec.args = {"-p", port, "trust", "-y"};
  Result<ProcessOutcome> run = run_process(spec);
  if (!run) return std::nullopt;
  const ProcessOutcome& outcome = run.value();
  if (outcome.term_signal == 0 && outcome.exit_code == 0) return std::nullopt;

  std::string message = decode_output(outcome.err);
  if (!says_fingerprint_changed(message)) return std::nullopt;
  return std::string(kTrustWarning) + "\n" + trim(message);
}

}  // namespace keep
