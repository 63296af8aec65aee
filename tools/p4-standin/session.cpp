/*
 * Gives command bodies what they share while one request is served: stopping with an error,
 * finding the current workspace, mapping paths and answering with forms. An error is written to
 * the reply first and CommandFailed then unwinds the command. The workspace row is read from the
 * store when first needed and kept for the rest of the session, and the path helpers map through
 * that copy. File arguments become depot patterns on the way in, and depot files become client or
 * local paths on the way out.
 */
#include "session.h"

#include <ctime>
#include <thread>

namespace standin {

namespace {

// Works in the server's local time zone. The 64 bytes leave ample room for the two formats used
// below, the longer of which gives 19 characters.
std::string format_time(std::int64_t epoch, const char* format) {
  std::time_t seconds = static_cast<std::time_t>(epoch);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  char buffer[64];
  std::strftime(buffer, sizeof buffer, format, &parts);
  return buffer;
}

}  // namespace

std::string time_text(std::int64_t epoch) { return format_time(epoch, "%Y/%m/%d %H:%M:%S"); }
std::string date_text(std::int64_t epoch) { return format_time(epoch, "%Y/%m/%d"); }

// The store, reply, request and settings are held by reference and must outlive the session. The
// clock is read once, so rows written with `now` by one command share the same time.
Session::Session(Store& store_, Reply& out_, const Request& request_, const ServerConfig& config_)
    : store(store_),
      out(out_),
      request(request_),
      config(config_),
      archive(config_.root),
      now(static_cast<std::int64_t>(std::time(nullptr))) {}

// The exception carries no text, so the reply must get the error before the throw.
void Session::fail(const std::string& text, int generic_code) {
  out.error(text, generic_code);
  throw CommandFailed{};
}

void Session::usage(const std::string& flag) {
  fail("Invalid option: " + flag + ".", generic::usage);
}

std::optional<Workspace> Session::load_workspace(const std::string& name) {
  // The column numbers read below follow the order of this SELECT, so a column added in the middle
  // shifts the ones after it.
  auto query = store.prepare(
      "SELECT owner, host, root, description, options, submit_options, line_end, view, updated, "
      "accessed FROM clients WHERE name = ?1");
  query.bind(1, name);
  if (!query.step()) return std::nullopt;
  Workspace found;
  found.name = name;
  found.owner = query.text(0);
  found.host = query.text(1);
  found.root = query.text(2);
  found.description = query.text(3);
  found.options = query.text(4);
  found.submit_options = query.text(5);
  found.line_end = query.text(6);
  found.view = parse_view(query.text(7));
  found.updated = query.number(8);
  found.accessed = query.number(9);
  return found;
}

bool Session::has_workspace() {
  // The flag is separate from the optional so that an unknown client is remembered too and not
  // looked up again. A client row written after the first call is not seen by this session.
  if (!workspace_loaded_) {
    workspace_ = load_workspace(request.client);
    workspace_loaded_ = true;
  }
  return workspace_.has_value();
}

const Workspace& Session::workspace() {
  if (!has_workspace())
    fail("Client '" + request.client + "' unknown - use 'client' command to create it.",
         generic::unknown);
  return *workspace_;
}

std::optional<std::string> Session::depot_pattern(const std::string& argument, bool literal_name) {
  bool local_syntax = !argument.starts_with("//");
  // A literal name skips the revision split, so a file called "a#1.txt" keeps its "#1.txt".
  if (literal_name && local_syntax) return mapped_local(argument, argument, true);
  std::string path = positional_wildcards_as_stars(split_revision(argument).path);
  if (local_syntax) return mapped_local(argument, path, false);
  // The closing slash keeps client "ws" from matching "//ws2/a.c". For client "ws",
  // "//ws/src/a.c#3" loses "#3" and goes through the view, while "//depot/src/a.c" is returned as
  // a depot path already.
  std::string prefix = "//" + request.client + "/";
  if (!has_workspace() || !path.starts_with(prefix)) return path;
  auto depot = client_to_depot(*workspace_, path);
  if (!depot) out.warning(path + " - file(s) not in client view.");
  return depot;
}

// Goes from local to client to depot path. `argument` is what the user typed and serves the
// messages; `path` is the form to be mapped. Problems are reported without throwing, so a caller
// can go on to its next argument.
std::optional<std::string> Session::mapped_local(const std::string& argument,
                                                 const std::string& path, bool literal_name) {
  std::string local = absolute_path(request.cwd, path);
  if (!has_workspace()) {
    out.error(argument + " - must create client '" + request.client + "' to access local files.",
              generic::config);
    return std::nullopt;
  }
  auto client = literal_name ? local_to_client(*workspace_, local)
                             : local_pattern_to_client(*workspace_, local);
  if (!client) {
    out.error("Path '" + local + "' is not under client's root '" + workspace_->root + "'.",
              generic::context);
    return std::nullopt;
  }
  auto depot = client_to_depot(*workspace_, *client);
  if (!depot) out.warning(argument + " - file(s) not in client view.");
  return depot;
}

std::string Session::client_path(const std::string& depot_file) {
  if (!has_workspace()) return {};
  return depot_to_client(*workspace_, depot_file).value_or(std::string());
}

std::string Session::local_path(const std::string& depot_file) {
  std::string client = client_path(depot_file);
  // An empty client path also covers a missing workspace, so the workspace is dereferenced only
  // when it exists.
  return client.empty() ? client : client_to_local(*workspace_, client);
}

void Session::answer_form(const std::string& header, const Form& form) {
  Fields fields;
  for (const auto& field : form.fields()) {
    if (!field.block) {
      fields.emplace_back(field.name, field.lines.empty() ? "" : field.lines.front());
      continue;
    }
    bool text_block = field.name == "Description";
    if (text_block) {
      fields.emplace_back(field.name, form.value(field.name) + "\n");
      continue;
    }
    // A list field gives one entry per line, counted from 0: a "View" of two lines becomes "View0"
    // and "View1", and an empty list gives none.
    for (std::size_t i = 0; i < field.lines.size(); ++i)
      fields.emplace_back(field.name + std::to_string(i), field.lines[i]);
  }
  if (out.tagged())
    out.record(fields, "");
  else
    out.raw(format_form(header, form));
}

void Session::pace() {
  // Flushing before the sleep lets the client see the finished file's line during the delay; with
  // a delay of zero this only flushes.
  out.flush();
  if (config.file_delay.count() > 0) std::this_thread::sleep_for(config.file_delay);
}

}  // namespace standin
