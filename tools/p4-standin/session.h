// One command being served: the request, the server's settings, the store, the
// reply, and the helpers every command shares (errors, the current workspace,
// file arguments turned into depot patterns).
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "archive.h"
#include "depot_paths.h"
#include "forms.h"
#include "reply.h"
#include "store.h"

namespace standin {

struct Request {
  std::string command;
  std::vector<std::string> args;
  std::string user, client, host, cwd, ticket, password, input, client_address;
  bool tagged = false, json = false;
};

struct ServerConfig {
  std::string root;
  std::string address;  // as given to -p
  bool ssl = false;
  std::chrono::milliseconds file_delay{0};
  std::int64_t ticket_seconds = 12 * 3600;
  bool require_login = true;
  std::set<std::string> super_users;  // empty: everyone is a super user
  std::int64_t started = 0;
};

// Thrown once a command has reported why it stops.
struct CommandFailed {};

class Session {
 public:
  Session(Store& store, Reply& out, const Request& request, const ServerConfig& config);

  Store& store;
  Reply& out;
  const Request& request;
  const ServerConfig& config;
  Archive archive;
  std::int64_t now;

  [[noreturn]] void fail(const std::string& text, int generic_code);
  // "Invalid option" for a flag the command does not know.
  [[noreturn]] void usage(const std::string& flag);

  std::optional<Workspace> load_workspace(const std::string& name);
  // The request's workspace; fails the command when it does not exist.
  const Workspace& workspace();
  bool has_workspace();

  // A file argument (depot, client or local syntax) as a depot pattern: "@" and "#" start a
  // revision, which is left out; "*", "..." and "%%1" are wildcards; "%40", "%23", "%25" and
  // "%2A" stand for "@#%*". With `literal_name` a local path is a file's name as it is (add -f).
  // Reports the argument's problem and gives nothing when it cannot be mapped.
  std::optional<std::string> depot_pattern(const std::string& argument, bool literal_name = false);
  // Local path of a depot file through the workspace view; empty when unmapped.
  std::string local_path(const std::string& depot_file);
  std::string client_path(const std::string& depot_file);

  // A spec form: the text form, or one tagged record with list fields numbered.
  void answer_form(const std::string& header, const Form& form);

  // Pauses between files of sync and submit (test knob) after sending what is buffered.
  void pace();

 private:
  std::optional<std::string> mapped_local(const std::string& argument, const std::string& path,
                                          bool literal_name);

  std::optional<Workspace> workspace_;
  bool workspace_loaded_ = false;
};

std::string time_text(std::int64_t epoch);  // 2026/12/17 20:04:05
std::string date_text(std::int64_t epoch);  // 2026/12/17

using CommandBody = void (*)(Session&, const std::vector<std::string>&);
struct Command {
  CommandBody run;
  bool writes;
  // Whether running it makes the user known to the server, as writing commands do.
  bool records_user = writes;
};
using CommandTable = std::map<std::string, Command>;

void add_account_commands(CommandTable& table);
void add_group_commands(CommandTable& table);
void add_workspace_commands(CommandTable& table);
void add_open_commands(CommandTable& table);
void add_query_commands(CommandTable& table);
void add_sync_commands(CommandTable& table);
void add_change_commands(CommandTable& table);
void add_submit_commands(CommandTable& table);
void add_shelve_commands(CommandTable& table);
void add_resolve_commands(CommandTable& table);
void add_history_commands(CommandTable& table);
void add_reconcile_commands(CommandTable& table);

}  // namespace standin
