// Workspace commands: client, clients, where.
#include "catalog.h"
#include "options.h"
#include "session.h"

namespace standin {

namespace {

constexpr const char* default_options = "noallwrite noclobber nocompress unlocked nomodtime normdir";

// Builds the form that `client` prints and `save_workspace` can read back. The two times are added
// only for a stored workspace, since a template has none to show.
Form workspace_form(const Workspace& workspace, bool existing) {
  Form form;
  form.add("Client", workspace.name);
  if (existing) {
    form.add("Update", time_text(workspace.updated));
    form.add("Access", time_text(workspace.accessed));
  }
  form.add("Owner", workspace.owner);
  form.add("Host", workspace.host);
  form.add_block("Description", text_lines(workspace.description));
  form.add("Root", workspace.root);
  form.add("Options", workspace.options);
  form.add("SubmitOptions", workspace.submit_options);
  form.add("LineEnd", workspace.line_end);
  std::vector<std::string> view;
  // Each view line is wrapped in a view of its own, so that every mapping becomes a separate entry
  // of the block.
  for (const auto& line : workspace.view) view.push_back(format_view({line}));
  form.add_block("View", view);
  return form;
}

// Fills a workspace with defaults from the request without storing it. It serves both as the
// template shown for an unknown name and as the base for the first save under that name.
Workspace new_workspace(Session& session, const std::string& name) {
  Workspace workspace;
  workspace.name = name;
  workspace.owner = session.request.user;
  workspace.host = session.request.host;
  workspace.root = session.request.cwd;
  workspace.description = "Created by " + session.request.user + ".";
  workspace.options = default_options;
  workspace.submit_options = "submitunchanged";
  workspace.line_end = "local";
  workspace.view = default_view(name, "depot");
  return workspace;
}

// Turns the submitted form into a row of `clients`. Both required fields are checked before the
// store is queried, so an incomplete form changes nothing.
void save_workspace(Session& session, const std::string& text) {
  Form form = parse_form(text);
  std::string name = form.value("Client");
  if (name.empty()) session.fail("Error in client specification.\nMissing required field 'Client'.", generic::usage);
  std::string root = form.value("Root");
  if (root.empty()) session.fail("Error in client specification.\nMissing required field 'Root'.", generic::usage);
  auto before = session.load_workspace(name);
  // The stored workspace, or the defaults for a new name, supplies whatever the form may leave
  // out.
  Workspace workspace = before.value_or(new_workspace(session, name));
  // Without an Owner field the workspace goes to the requesting user, not to its previous owner.
  // Host and Description are taken from the form even when it lacks them, so leaving them out does
  // not keep the stored text.
  workspace.owner = form.has("Owner") ? form.value("Owner") : session.request.user;
  workspace.host = form.value("Host");
  workspace.root = root;
  workspace.description = form.value("Description");
  // These four fields differ from the ones above: when absent from the form, they keep the value
  // already in `workspace`.
  if (form.has("Options")) workspace.options = form.value("Options");
  if (form.has("SubmitOptions")) workspace.submit_options = form.value("SubmitOptions");
  if (form.has("LineEnd")) workspace.line_end = form.value("LineEnd");
  if (form.has("View")) workspace.view = parse_view(form.value("View"));
  bool unchanged = before && before->owner == workspace.owner && before->host == workspace.host &&
                   before->root == workspace.root &&
                   before->description == workspace.description &&
                   format_view(before->view) == format_view(workspace.view);
  // The row is written even when the message will say "not changed". Replacing rather than adding
  // a row depends on a uniqueness constraint on the table, and ?10 fills both `updated` and
  // `accessed`.
  auto upsert = session.store.prepare(
      "INSERT OR REPLACE INTO clients(name, owner, host, root, description, options, "
      "submit_options, line_end, view, updated, accessed) "
      "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?10)");
  upsert.bind(1, name)
      .bind(2, workspace.owner)
      .bind(3, workspace.host)
      .bind(4, workspace.root)
      .bind(5, workspace.description)
      .bind(6, workspace.options)
      .bind(7, workspace.submit_options)
      .bind(8, workspace.line_end)
      .bind(9, format_view(workspace.view))
      .bind(10, unchanged ? before->updated : session.now);
  upsert.run();
  session.out.info("Client " + name + (unchanged ? " not changed." : " saved."));
}

// Checks that the workspace exists and has no opened files before it deletes anything, so a
// refused call leaves both tables as they were.
void delete_workspace(Session& session, const std::string& name) {
  if (!session.load_workspace(name))
    session.fail("Client '" + name + "' doesn't exist.", generic::unknown);
  auto opened = session.store.prepare("SELECT COUNT(*) FROM opened WHERE client = ?1");
  opened.bind(1, name);
  opened.step();
  if (opened.number(0) > 0)
    session.fail("Client '" + name +
                     "' has files opened. To delete the client, revert any opened files and "
                     "delete any pending changes first. An administrator may specify -f to "
                     "force the delete of another user's client.",
                 generic::context);
  // The `have` rows go along with the client; otherwise a workspace created later under the same
  // name would appear to hold files it never synced.
  for (const char* sql : {"DELETE FROM clients WHERE name = ?1", "DELETE FROM have WHERE client = ?1"}) {
    auto remove = session.store.prepare(sql);
    remove.bind(1, name);
    remove.run();
  }
  session.out.info("Client " + name + " deleted.");
}

// The flags are tested in a fixed order: -i wins over -d, and with neither the form is printed,
// with or without -o. Under -i the name comes from the form's Client field and operands are
// ignored.
void client(Session& session, const std::vector<std::string>& args) {
  Options options(args, "oidf");
  if (options.invalid()) session.usage(*options.invalid());
  if (options.has('i')) return save_workspace(session, session.request.input);
  std::string name = options.operands().empty() ? session.request.client : options.operands().front();
  if (options.has('d')) return delete_workspace(session, name);
  // Printing an unknown name shows a template and stores nothing; the workspace comes into being
  // only when the form is sent back through -i.
  auto existing = session.load_workspace(name);
  session.answer_form(
      "# A Perforce Client Specification.\n#\n#  Client:      The client name.\n"
      "#  Root:        The base directory of the client workspace.\n"
      "#  View:        Lines to map depot files into the client workspace.\n\n",
      workspace_form(existing.value_or(new_workspace(session, name)), existing.has_value()));
}

void clients(Session& session, const std::vector<std::string>& args) {
  Options options(args, "u:m:e:");
  if (options.invalid()) session.usage(*options.invalid());
  // ?1 is used twice: an empty value switches the owner test off, so one statement serves both the
  // full and the filtered list.
  auto query = session.store.prepare(
      "SELECT name FROM clients WHERE ?1 = '' OR owner = ?1 ORDER BY name");
  query.bind(1, options.value('u'));
  // All names are collected first, so this query has been stepped to its end before
  // `load_workspace` is called for each of them.
  std::vector<std::string> names;
  while (query.step()) names.push_back(query.text(0));
  // Without -m the counter starts at -1 and moves away from 0, so nothing is cut off. With -m 2
  // the loop sees 2, then 1, and stops at 0 before the third name; -m 0 lists nothing.
  long limit = options.has('m') ? std::atol(options.value('m').c_str()) : -1;
  for (const auto& name : names) {
    if (limit-- == 0) break;
    auto workspace = *session.load_workspace(name);
    auto lines = text_lines(workspace.description);
    // The text line shows just the first line of the description, while the record carries all of
    // it. The check covers a description with no lines, where `front()` would be undefined.
    std::string first_line = lines.empty() ? "" : lines.front();
    session.out.record({{"client", name},
                        {"Update", std::to_string(workspace.updated)},
                        {"Access", std::to_string(workspace.accessed)},
                        {"Owner", workspace.owner},
                        {"Options", workspace.options},
                        {"SubmitOptions", workspace.submit_options},
                        {"LineEnd", workspace.line_end},
                        {"Root", workspace.root},
                        {"Host", workspace.host},
                        {"Description", workspace.description + "\n"},
                        {"Type", "writeable"}},
                       "Client " + name + " " + date_text(workspace.updated) + " root " +
                           workspace.root + " '" + first_line + " '");
  }
}

// Takes no flags: a first argument that starts with '-' ends in the usage message. Each target is
// carried through three forms, from depot pattern to client path to local path, and the output
// shows them in that order.
void where(Session& session, const std::vector<std::string>& args) {
  if (!args.empty() && args.front().starts_with('-')) session.usage(args.front());
  const auto& workspace = session.workspace();
  std::vector<std::string> targets = args.empty() ? std::vector<std::string>{"..."} : args;
  for (const auto& target : targets) {
    auto depot = session.depot_pattern(target);
    // A target without a depot pattern or outside the client view is skipped, and the remaining
    // ones are still answered.
    if (!depot) continue;
    std::string client = session.client_path(*depot);
    if (client.empty()) {
      session.out.warning(target + " - file(s) not in client view.");
      continue;
    }
    std::string local = client_to_local(workspace, client);
    session.out.record({{"depotFile", *depot}, {"clientFile", client}, {"path", local}},
                       *depot + " " + client + " " + local);
  }
}

}  // namespace

void add_workspace_commands(CommandTable& table) {
  table["client"] = {client, true};
  table["clients"] = {clients, false};
  table["where"] = {where, false};
}

}  // namespace standin
