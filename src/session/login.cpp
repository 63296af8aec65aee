#include <optional>
#include <string>
#include <utility>

#include "core/p4_command.h"
#include "core/p4_output.h"
#include "core/p4_runner.h"
#include "core/text.h"
#include "session/info_record.h"
#include "session/login.h"
#include "session/p4_input.h"
#include "session/server_trust.h"

namespace keep {

namespace {

// An empty port would "log in" to whatever p4 defaults to and leave a state that is not connected.
std::optional<std::string> reason_not_to_connect(const std::string& port) {
  if (port.empty()) return "Server address is empty";
  return check_server_trust(port);
}

std::string login_failure_text(const ProcessOutcome& outcome) {
  const std::string err = trim(decode_output(outcome.err));
  if (auto failure = p4_exit_failure(outcome.exit_code, outcome.term_signal, err)) return *failure;
  if (std::string out = trim(decode_output(outcome.out)); !out.empty()) return out;
  return "Login failed (wrong user or password)";
}

// Once the user is proven: the workspace root from "info", then the one store of the new
// connection.
CommandResult store_connection_from_info(AppState& state, P4Connection connection) {
  Result<std::vector<P4Record>> info = run_p4_json(connection, {"info"});
  if (!info) return CommandResult::error(info.error());
  connection.root = workspace_root(info.value());
  std::string answer = first_record_json(info.value());
  state.replace(std::move(connection));
  return CommandResult::json(std::move(answer));
}

}  // namespace

CommandResult p4_login(AppState& state, const std::string& port, const std::string& user,
                       const std::string& password, const std::string& client) {
  if (auto refusal = reason_not_to_connect(port)) return CommandResult::error(std::move(*refusal));
  P4Connection connection{.port = port, .user = user, .client = client, .root = ""};

  // The password travels only on p4's standard input, and this run is never reported.
  Result<ProcessOutcome> login = pipe_to_p4(connection, {"login"}, password + "\n");
  if (!login) return CommandResult::error(login.error());
  if (login.value().term_signal != 0 || login.value().exit_code != 0) {
    return CommandResult::error(login_failure_text(login.value()));
  }
  return store_connection_from_info(state, std::move(connection));
}

CommandResult p4_restore(AppState& state, const std::string& port, const std::string& user,
                         const std::string& client) {
  if (auto refusal = reason_not_to_connect(port)) return CommandResult::error(std::move(*refusal));
  P4Connection connection{.port = port, .user = user, .client = client, .root = ""};

  // Succeeds only while p4 holds a valid ticket for this user and server.
  Result<std::vector<P4Record>> ticket = run_p4_json(connection, {"login", "-s"});
  if (!ticket) return CommandResult::error(ticket.error());
  return store_connection_from_info(state, std::move(connection));
}

}  // namespace keep
