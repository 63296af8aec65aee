// Opening and closing files: add, edit, delete, revert, lock, unlock, reopen, opened.
#include <map>

#include "catalog.h"
#include "options.h"
#include "reconcile_command.h"
#include "session.h"
#include "workspace_files.h"

namespace standin {

namespace {

// Used by lock, unlock and opened, where giving no file means all of them; revert and reopen
// demand an operand instead.
std::vector<std::string> default_targets(const std::vector<std::string>& operands) {
  return operands.empty() ? std::vector<std::string>{"//..."} : operands;
}

// Others holding the file open, reported after an open as the server does.
void report_other_openers(Session& session, Catalog& catalog, const std::string& depot_file) {
  for (const auto& other : catalog.opened_elsewhere(session.request.client, depot_file))
    session.out.info(depot_file + " - also opened by " + other.user + "@" + other.client, 1);
}

// A true result means the refusal has already been printed and the caller must skip the file.
// Openings in the caller's own workspace don't count here, and files of a type that is not
// exclusive pass without a catalog lookup.
bool blocked_by_exclusive(Session& session, Catalog& catalog, const std::string& depot_file,
                          const std::string& type, const std::string& action) {
  if (!is_exclusive(type)) return false;
  auto others = catalog.opened_elsewhere(session.request.client, depot_file);
  if (others.empty()) return false;
  session.out.info(depot_file + " - can't " + action + " exclusive file already opened");
  report_other_openers(session, catalog, depot_file);
  return true;
}

// Each target is checked on its own, and a refused one is reported and skipped so that the others
// still open. The checks run from the name, through the local file, to the catalog, and the
// opening is stored after the last of them.
void add(Session& session, const std::vector<std::string>& args) {
  Options options(args, "c:t:fn");
  if (options.invalid()) session.usage(*options.invalid());
  session.workspace();
  // Resolved once before the loop, so all files of one command go to the same change.
  std::int64_t change = pending_change(session, options.value('c'));
  Catalog catalog(session.store);
  for (const auto& target : options.operands()) {
    // A local folder followed by "..." adds the new files below it, as reconcile -a would.
    if (!target.starts_with("//") && target.ends_with("...")) {
      // The arguments are built anew for reconcile, which parses them itself. For "-c 12 -n
      // src/..." it gets "-a", "-c", "12", "-n" and "src/...".
      std::vector<std::string> reconcile_args = {"-a"};
      if (options.has('c')) reconcile_args.insert(reconcile_args.end(), {"-c", options.value('c')});
      for (char flag : {'f', 'n'})
        if (options.has(flag)) reconcile_args.push_back(std::string("-") + flag);
      reconcile_args.push_back(target);
      reconcile(session, reconcile_args);
      continue;
    }
    // Refused before the name is translated to a depot path. With -f the name goes on, and
    // depot_pattern is told of the flag.
    if (!options.has('f') && target.find_first_of("@#%*") != std::string::npos)
      session.fail(
          "Can't add filenames with wildcards [@#%*] in them.\nUse -f option to force add.",
          generic::usage);
    auto depot = session.depot_pattern(target, options.has('f'));
    if (!depot) continue;
    std::string local = session.local_path(*depot);
    // The content is needed twice: its absence shows that there is no local file to add, and
    // detect_type looks at it when no -t is given.
    auto content = read_file(local);
    if (!content) {
      session.out.warning(target + " - no such file(s).");
      continue;
    }
    if (auto opened = catalog.opened_file(session.request.client, *depot)) {
      session.out.info(*depot + " - currently opened for " + opened->action);
      continue;
    }
    // A file whose newest revision is a deletion may be added again. The opening is then based on
    // that revision: deleted at #3, it is reported as #4, while a file without history has base 0
    // and is reported as #1.
    auto head = catalog.head(*depot);
    if (head && !head->deleted()) {
      session.out.info(*depot + " - can't add existing file");
      continue;
    }
    std::string type = options.has('t') ? options.value('t') : detect_type(*depot, *content);
    if (blocked_by_exclusive(session, catalog, *depot, type, "add")) continue;
    OpenFile file{session.request.client, *depot, session.request.user, "add", type, change,
                  head ? head->rev : 0,   false};
    // A preview stops here, after all the checks, so it prints the same refusals as a real add but
    // stores nothing.
    if (options.has('n')) {
      report_opened(session, file, file.base_rev + 1);
      continue;
    }
    catalog.open(file);
    report_opened(session, file, file.base_rev + 1);
    report_other_openers(session, catalog, *depot);
  }
}

// edit and delete: open synced files of the workspace.
void open_existing(Session& session, const std::vector<std::string>& args,
                   const std::string& action) {
  // Both commands share this path and differ in the stored action and in what happens to the local
  // file. A target may be a pattern, so each one is expanded through the catalog's heads.
  Options options(args, "c:t:kn");
  if (options.invalid()) session.usage(*options.invalid());
  session.workspace();
  std::int64_t change = pending_change(session, options.value('c'));
  Catalog catalog(session.store);
  for (const auto& target : options.operands()) {
    auto pattern = session.depot_pattern(target);
    if (!pattern) continue;
    bool any = false;
    for (const auto& head : catalog.heads(*pattern)) {
      std::string local = session.local_path(head.depot_file);
      std::int64_t have = catalog.have(session.request.client, head.depot_file);
      // A file outside the workspace mapping or never synced is passed over silently. If this
      // happens to all matches of a target, the warning after the loop covers them.
      if (local.empty() || have == 0) continue;
      // Set before the test for an existing opening, so a target whose files are all open already
      // is not also reported as missing from the client.
      any = true;
      if (auto opened = catalog.opened_file(session.request.client, head.depot_file)) {
        session.out.info(head.depot_file + " - currently opened for " + opened->action);
        continue;
      }
      // Without -t the type comes from the head revision, even when the workspace has an older
      // one.
      std::string type = options.has('t') ? options.value('t') : head.type;
      if (blocked_by_exclusive(session, catalog, head.depot_file, type, action)) continue;
      OpenFile file{session.request.client,
                    head.depot_file,
                    session.request.user,
                    action,
                    type,
                    change,
                    have,
                    false};
      // Reported ahead of the -n test, so a preview shows the same line as a real open. The
      // revision is the one the workspace has, not the head.
      report_opened(session, file, have);
      if (options.has('n')) continue;
      catalog.open(file);
      // An edited file must become writable for the user to change it. A deleted one goes from the
      // disk at once, unless -k asks to leave it.
      if (action == "edit")
        set_writable(local, true);
      else if (!options.has('k'))
        remove_local_file(local);
      report_other_openers(session, catalog, head.depot_file);
      // Opening an outdated revision is allowed, with a note: having #3 while the head is #5
      // prints "must sync/resolve #5".
      if (have < head.rev)
        session.out.info(head.depot_file + " - must sync/resolve #" + std::to_string(head.rev) +
                             " before submitting",
                         1);
    }
    if (!any) session.out.warning(target + " - file(s) not on client.");
  }
}

void edit(Session& session, const std::vector<std::string>& args) {
  open_existing(session, args, "edit");
}

void delete_files(Session& session, const std::vector<std::string>& args) {
  open_existing(session, args, "delete");
}

// Files of this workspace opened under the arguments; warns for arguments matching none.
std::vector<OpenFile> own_opened(Session& session, Catalog& catalog,
                                 const std::vector<std::string>& targets) {
  // Results follow the order of the arguments. A target that depot_pattern can't translate adds
  // nothing and gets no warning here.
  std::vector<OpenFile> found;
  for (const auto& target : targets) {
    auto pattern = session.depot_pattern(target);
    if (!pattern) continue;
    auto files = catalog.opened(*pattern, session.request.client);
    if (files.empty()) session.out.warning(target + " - file(s) not opened on this client.");
    found.insert(found.end(), files.begin(), files.end());
  }
  return found;
}

// For each opened file the outcome is reported first, then the opening is closed, and last the
// revision the workspace had is put back on disk.
void revert(Session& session, const std::vector<std::string>& args) {
  Options options(args, "c:anka");
  if (options.invalid()) session.usage(*options.invalid());
  session.workspace();
  if (options.operands().empty())
    session.fail(
        "Usage: revert [ -a -n -k -w -c changelist# -C client ] file ...\n"
        "Missing/wrong number of arguments.",
        generic::usage);
  Catalog catalog(session.store);
  // With -1 the filter in the loop is off; any value from 0 up limits the revert to files of that
  // change.
  std::int64_t only_change = options.has('c') ? pending_change(session, options.value('c')) : -1;
  for (const auto& file : own_opened(session, catalog, options.operands())) {
    if (only_change >= 0 && file.change != only_change) continue;
    std::string local = session.local_path(file.depot_file);
    std::int64_t have = catalog.have(session.request.client, file.depot_file);
    // An added file has no earlier revision to return to, so it is merely closed: its revision
    // reads "none" and nothing is placed in the workspace.
    bool abandoned = file.action == "add";
    std::string rev = abandoned ? "none" : std::to_string(have);
    std::string text = file.depot_file + "#" + rev + " - was " + file.action + ", " +
                       (abandoned     ? "abandoned"
                        : file.locked ? "unlocked and reverted"
                                      : "reverted");
    session.out.record({{"depotFile", file.depot_file},
                        {"clientFile", local},
                        {"haveRev", rev},
                        {"oldAction", file.action},
                        {"action", abandoned ? "abandoned" : "reverted"}},
                       text);
    // A preview ends after the report, before the catalog or the disk is touched.
    if (options.has('n')) continue;
    catalog.close(session.request.client, file.depot_file);
    // With -k just the opening is dropped and the local file is left alone. If the catalog lacks
    // the revision, nothing is written either.
    if (!abandoned && !options.has('k')) {
      if (auto revision = catalog.revision(file.depot_file, have))
        place_revision(session, *revision, local, false);
    }
  }
}

// Lock and unlock share this loop, which works on a copy of each opening: the flag is changed
// there and the copy is handed back to the catalog. Files already in the wanted state are reported
// and not stored again.
void set_locks(Session& session, const std::vector<std::string>& args, bool locking) {
  Options options(args, "c:");
  if (options.invalid()) session.usage(*options.invalid());
  session.workspace();
  Catalog catalog(session.store);
  for (auto file : own_opened(session, catalog, default_targets(options.operands()))) {
    std::string text = file.depot_file;
    if (locking) {
      // Stays empty unless another workspace holds the lock, and then names its user and client
      // for the refusal. The caller's own lock is tested first, so it gets the plainer message.
      std::string holder;
      for (const auto& other : catalog.opened_elsewhere(session.request.client, file.depot_file))
        if (other.locked) holder = other.user + "@" + other.client;
      if (file.locked) {
        session.out.info(text + " - already locked");
        continue;
      }
      if (!holder.empty()) {
        session.out.info(text + " - already locked by " + holder);
        continue;
      }
    } else if (!file.locked) {
      session.out.info(text + " - already unlocked");
      continue;
    }
    file.locked = locking;
    catalog.open(file);
    session.out.record({{"depotFile", file.depot_file},
                        {"clientFile", session.local_path(file.depot_file)},
                        {"user", file.user},
                        {"client", file.client}},
                       text + (locking ? " - locking" : " - unlocking"));
  }
}

void lock(Session& session, const std::vector<std::string>& args) {
  set_locks(session, args, true);
}
void unlock(Session& session, const std::vector<std::string>& args) {
  set_locks(session, args, false);
}

void reopen(Session& session, const std::vector<std::string>& args) {
  Options options(args, "c:t:");
  if (options.invalid()) session.usage(*options.invalid());
  session.workspace();
  // One of -c and -t is required, since without either there would be nothing to change.
  if (options.operands().empty() || (!options.has('c') && !options.has('t')))
    session.fail(
        "Usage: reopen [-c changelist#] [-t type] file ...\nMissing/wrong number of arguments.",
        generic::usage);
  // Here -1 means that each file stays in its present change.
  std::int64_t change = options.has('c') ? pending_change(session, options.value('c')) : -1;
  Catalog catalog(session.store);
  for (auto file : own_opened(session, catalog, options.operands())) {
    // Both comparisons must come before the fields are overwritten below, or no difference would
    // ever be found.
    bool moved = change >= 0 && change != file.change;
    bool retyped = options.has('t') && options.value('t') != file.type;
    std::string rev = file.action == "add" ? "none" : std::to_string(file.base_rev);
    if (change >= 0) file.change = change;
    if (options.has('t')) file.type = options.value('t');
    std::string text =
        file.depot_file + "#" + rev + " - " + (moved || retyped ? "reopened" : "nothing changed") +
        (options.has('t') ? "; type " + file.type : "") + "; " + change_phrase(file.change);
    // The opening is written back even when the text says "nothing changed"; the stored values are
    // then the same as before.
    catalog.open(file);
    session.out.record({{"depotFile", file.depot_file},
                        {"clientFile", session.local_path(file.depot_file)},
                        {"workRev", rev},
                        {"action", file.action},
                        {"change", change_text(file.change)},
                        {"type", file.type}},
                       text);
  }
}

// Unlike the other commands here, this one doesn't call session.workspace(), and it changes no
// opening.
void opened(Session& session, const std::vector<std::string>& args) {
  Options options(args, "ac:u:m:C:s");
  if (options.invalid()) session.usage(*options.invalid());
  bool everywhere = options.has('a');
  std::string client = everywhere ? "" : session.request.client;
  // Applied after -a, so a client named with -C replaces the wider choice.
  if (options.has('C')) client = options.value('C');
  Catalog catalog(session.store);
  // The default change is number 0 in the openings, so -1 is free to mean that no change was asked
  // for.
  std::int64_t only_change = -1;
  if (options.has('c')) {
    std::string value = options.value('c');
    only_change = value == "default" ? 0 : std::atoll(value.c_str());
  }
  long limit = options.has('m') ? std::atol(options.value('m').c_str()) : -1;
  bool has_workspace = session.has_workspace();
  // Each client's workspace is loaded once, at the first file that needs it. A failed load is
  // remembered too, as an empty entry.
  std::map<std::string, std::optional<Workspace>> workspaces;
  const std::string where = everywhere ? "anywhere." : "on this client.";
  for (const auto& target : default_targets(options.operands())) {
    // A depot path can be used as typed when there is no workspace. Local names need one for their
    // translation, so they go through the session in either case.
    std::optional<std::string> pattern = target;
    if (!target.starts_with("//") || has_workspace) pattern = session.depot_pattern(target);
    if (!pattern) continue;
    // Counted afresh for each target, so "-m 2" with two targets can list four files. Files
    // dropped by the -c and -u filters don't use up the limit.
    std::size_t shown = 0;
    for (const auto& file : catalog.opened(*pattern, client)) {
      if (only_change >= 0 && file.change != only_change) continue;
      if (options.has('u') && file.user != options.value('u')) continue;
      if (limit >= 0 && static_cast<long>(shown) >= limit) break;
      ++shown;
      bool added = file.action == "add";
      // An added file shows the revision it would become: base 0 gives #1, base 3 gives #4. Other
      // actions show the revision they were opened at.
      std::string rev = std::to_string(added ? file.base_rev + 1 : file.base_rev);
      // This bare client root remains when the workspace can't be loaded or doesn't map the file.
      std::string client_file = "//" + file.client + "/";
      auto known = workspaces.find(file.client);
      if (known == workspaces.end())
        known = workspaces.emplace(file.client, session.load_workspace(file.client)).first;
      if (known->second)
        client_file = depot_to_client(*known->second, file.depot_file).value_or(client_file);
      Fields fields = {{"depotFile", file.depot_file},
                       {"clientFile", client_file},
                       {"rev", rev},
                       {"haveRev", added ? "none" : std::to_string(file.base_rev)},
                       {"action", file.action},
                       {"change", change_text(file.change)},
                       {"type", file.type},
                       {"user", file.user},
                       {"client", file.client}};
      // The opening that holds the lock carries the mark, whoever asks.
      if (file.locked) fields.emplace_back("ourLock", "");
      std::string text = file.depot_file + "#" + rev + " - " + file.action + " " +
                         change_phrase(file.change) + " (" + file.type + ")";
      if (file.client != session.request.client) text += " by " + file.user + "@" + file.client;
      // A file that is both locked and of an exclusive type is marked as locked only.
      if (file.locked)
        text += " *locked*";
      else if (is_exclusive(file.type))
        text += " *exclusive*";
      session.out.record(fields, text);
    }
    if (shown == 0) {
      if (options.operands().empty())
        session.out.warning("File(s) not opened " + where);
      else
        session.out.warning(target + " - file(s) not opened " + where);
    }
  }
}

}  // namespace

// The flag is true for the commands that can change openings and false for opened, which just
// lists them.
void add_open_commands(CommandTable& table) {
  table["add"] = {add, true};
  table["edit"] = {edit, true};
  table["delete"] = {delete_files, true};
  table["revert"] = {revert, true};
  table["lock"] = {lock, true};
  table["unlock"] = {unlock, true};
  table["reopen"] = {reopen, true};
  table["opened"] = {opened, false};
}

}  // namespace standin
