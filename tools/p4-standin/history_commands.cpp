// History: annotate, diff (workspace against have), diff2 (two revisions), undo.
#include "catalog.h"
#include "changelists.h"
#include "line_diff.h"
#include "options.h"
#include "session.h"
#include "workspace_files.h"

namespace standin {

namespace {

// Where one line of an annotated file came from. The origins are kept in a list parallel to the
// lines, with the same index and the same length.
struct LineOrigin {
  std::int64_t change = 0, rev = 0, time = 0;
  std::string user, client;
};

void annotate(Session& session, const std::vector<std::string>& args) {
  Options options(args, "acuqitI");
  if (options.invalid()) session.usage(*options.invalid());
  Catalog catalog(session.store);
  for (const auto& target : options.operands()) {
    FileArgument argument = split_revision(target);
    auto pattern = session.depot_pattern(argument.path);
    if (!pattern) continue;
    auto heads = catalog.heads(*pattern);
    if (heads.empty()) session.out.warning(target + " - no such file(s).");
    for (const auto& head : heads) {
      auto wanted = catalog.at(head.depot_file, argument.revision, session.request.client);
      // A file whose requested revision is missing or deleted has no lines to show and is passed
      // over.
      if (!wanted || wanted->deleted()) continue;
      auto history = catalog.history(head.depot_file);
      std::vector<std::string> lines;
      std::vector<LineOrigin> origins;
      // Replays the file from its oldest revision up to the wanted one. Walking backwards and
      // stopping at the first higher number both rely on the history being listed newest first.
      for (auto revision = history.rbegin(); revision != history.rend(); ++revision) {
        if (revision->rev > wanted->rev) break;
        if (revision->deleted()) {
          // Nothing survives a deletion, so when the file is added again all its lines belong to
          // the revision that added it.
          lines.clear();
          origins.clear();
          continue;
        }
        auto change = load_change(session, revision->change);
        LineOrigin origin{revision->change, revision->rev, revision->time,
                          change ? change->user : "", change ? change->client : ""};
        auto next = split_lines(session.archive.load(revision->digest));
        // Every line is first credited to this revision, then the lines shared with the previous
        // text take back their older origin. If revision 1 holds a, b and revision 2 holds a, x,
        // b, the origins become 1, 2, 1.
        std::vector<LineOrigin> next_origins(next.size(), origin);
        for (auto [old_index, new_index] : common_lines(lines, next))
          next_origins[new_index] = origins[old_index];
        // Text and origins are replaced together, and only after the comparison above has used the
        // old ones.
        lines = std::move(next);
        origins = std::move(next_origins);
      }
      if (!options.has('q')) session.out.record(revision_fields(*wanted), revision_line(*wanted));
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& origin = origins[i];
        // One number identifies each line, the change with -c and otherwise the revision, so the
        // upper and lower fields below are equal.
        std::string lower = std::to_string(options.has('c') ? origin.change : origin.rev);
        std::string text = lower + ": ";
        if (options.has('u')) text += origin.user + " " + date_text(origin.time) + " ";
        session.out.record({{"upper", lower},
                            {"lower", lower},
                            {"user", origin.user},
                            {"client", origin.client},
                            {"time", time_text(origin.time)},
                            {"data", lines[i] + "\n"}},
                           text + lines[i]);
      }
    }
  }
}

void diff(Session& session, const std::vector<std::string>& args) {
  Options options(args, "d.fs:t");
  if (options.invalid()) session.usage(*options.invalid());
  session.workspace();
  Catalog catalog(session.store);
  std::vector<std::string> targets = options.operands();
  // Without operands the whole depot is searched, which means every file opened on this client.
  if (targets.empty()) targets.push_back("//...");
  for (const auto& target : targets) {
    auto pattern = session.depot_pattern(target);
    if (!pattern) continue;
    auto files = catalog.opened(*pattern, session.request.client);
    if (files.empty()) session.out.warning(target + " - file(s) not opened on this client.");
    for (const auto& file : files) {
      std::string local = session.local_path(file.depot_file);
      // Compares with the revision the file was opened from, not with the head. If that revision
      // is missing or deleted the old text is empty and every line shows as added.
      auto have = catalog.revision(file.depot_file, file.base_rev);
      std::string old_text = have && !have->deleted() ? session.archive.load(have->digest) : "";
      // A file missing from the disk counts as empty, so its old lines show as removed.
      std::string new_text = read_file(local).value_or("");
      session.out.info("==== " + file.depot_file + "#" + std::to_string(file.base_rev) + " - " +
                       local + " ====");
      if (file.type.find("text") == std::string::npos) {
        // Hunks make no sense for types without "text" in their name; these get a single notice,
        // and only when the contents differ.
        if (old_text != new_text) session.out.raw("(... files differ ...)\n");
        continue;
      }
      // The real server prints the hunks straight after the ==== line, without ---/+++ lines.
      session.out.raw(unified_hunks(split_lines(old_text), split_lines(new_text)));
    }
  }
}

std::optional<Revision> one_revision(Session& session, const std::string& spec) {
  FileArgument argument = split_revision(spec);
  auto pattern = session.depot_pattern(argument.path);
  if (!pattern) return std::nullopt;
  return Catalog(session.store).at(*pattern, argument.revision, session.request.client);
}

void diff2(Session& session, const std::vector<std::string>& args) {
  Options options(args, "d.qtu");
  if (options.invalid()) session.usage(*options.invalid());
  if (options.operands().size() != 2)
    session.fail(
        "Usage: diff2 [ -d<flags> -q -t -u ] file1 file2\nMissing/wrong number of arguments.",
        generic::usage);
  auto left = one_revision(session, options.operands()[0]);
  auto right = one_revision(session, options.operands()[1]);
  // A deleted revision is shown like a missing one, and content below gives both an empty text.
  auto side = [](const std::optional<Revision>& revision) {
    return revision && !revision->deleted()
               ? revision->depot_file + "#" + std::to_string(revision->rev) + " (" +
                     revision->type + ")"
               : std::string("<none>");
  };
  // Only two absent sides end the command here. A deleted revision still counts as found, so it
  // can be compared with the other side.
  if (!left && !right) {
    session.out.warning(options.operands()[0] + " - no such file(s).");
    return;
  }
  auto content = [&](const std::optional<Revision>& revision) {
    return revision && !revision->deleted() ? session.archive.load(revision->digest)
                                            : std::string();
  };
  std::string old_text = content(left), new_text = content(right);
  // Both sides must exist, so a missing file compared with an empty one is reported as "content",
  // although both texts are empty.
  bool same = left && right && old_text == new_text;
  bool types_differ = left && right && left->type != right->type;
  // The types matter only when the texts are equal; with different texts the line says "content"
  // whatever the types are.
  session.out.info("==== " + side(left) + " - " + side(right) +
                   " ==== " + (same ? (types_differ ? "types" : "identical") : "content"));
  if (same) return;
  // One side without "text" in its type is enough to suppress the hunks.
  bool binary = (left && left->type.find("text") == std::string::npos) ||
                (right && right->type.find("text") == std::string::npos);
  if (binary) {
    session.out.raw("(... files differ ...)\n");
    return;
  }
  session.out.raw(unified_hunks(split_lines(old_text), split_lines(new_text)));
}

void undo(Session& session, const std::vector<std::string>& args) {
  Options options(args, "c:n");
  if (options.invalid()) session.usage(*options.invalid());
  session.workspace();
  std::int64_t change = pending_change(session, options.value('c'));
  Catalog catalog(session.store);
  for (const auto& target : options.operands()) {
    FileArgument argument = split_revision(target);
    auto pattern = session.depot_pattern(argument.path);
    if (!pattern) continue;
    bool any = false;
    for (const auto& head : catalog.heads(*pattern)) {
      auto undone = catalog.at(head.depot_file, argument.revision, session.request.client);
      std::string local = session.local_path(head.depot_file);
      if (!undone || local.empty()) continue;
      // Set before the opened check, so a file that is skipped below because it is already open
      // does not also cause the final "no file(s) to undo" warning.
      any = true;
      if (auto opened = catalog.opened_file(session.request.client, head.depot_file)) {
        session.out.info(head.depot_file + " - can't undo (already opened for " + opened->action +
                         ")");
        continue;
      }
      // Undoing a revision means going back to the one before it. If that one does not exist or is
      // a deletion, there is no content to restore and the file is opened for delete.
      auto previous = catalog.revision(head.depot_file, undone->rev - 1);
      bool restore = previous && !previous->deleted();
      // Restoring content over a deleted head needs an add, since there is no current revision to
      // edit.
      std::string action = !restore ? "delete" : head.deleted() ? "add" : "edit";
      std::string undone_text = head.depot_file + "#" + std::to_string(undone->rev);
      session.out.record(
          {{"depotFile", head.depot_file},
           {"clientFile", local},
           {"rev", std::to_string(head.rev)},
           {"action", action},
           {"undidFile", head.depot_file},
           {"undidRev", std::to_string(undone->rev)}},
          head.depot_file + "#" + std::to_string(head.rev) + " - undid " + undone_text);
      // Later revisions are kept: the undone content is opened at the undone revision and must
      // be merged with the head before it can be submitted.
      bool below_head = action == "edit" && undone->rev < head.rev;
      if (below_head)
        session.out.info(
            head.depot_file + " - must resolve #" + std::to_string(head.rev) + " before submitting",
            1);
      // With -n the messages above are the whole result: nothing is opened, scheduled or written
      // to the workspace.
      if (options.has('n')) continue;
      catalog.open({session.request.client, head.depot_file, session.request.user, action,
                    restore ? previous->type : head.type, change,
                    below_head ? undone->rev : head.rev, false});
      // Undoing #3 when the head is #5 puts the text of #2 in the workspace, opens the file at #3
      // and schedules a resolve from #3 to #5. Undoing the head itself needs no resolve.
      if (below_head)
        catalog.schedule_resolve(session.request.client, head.depot_file, undone->rev, head.rev);
      // A deleted head is recorded as 0, and otherwise the head counts as the revision the
      // workspace has, even though the local file gets older text below.
      catalog.set_have(session.request.client, head.depot_file, head.deleted() ? 0 : head.rev);
      if (restore)
        place_revision(session, *previous, local, true);
      else
        remove_local_file(local);
    }
    if (!any) session.out.warning(target + " - no file(s) to undo.");
  }
}

}  // namespace

void add_history_commands(CommandTable& table) {
  table["annotate"] = {annotate, false};
  table["diff"] = {diff, false};
  table["diff2"] = {diff2, false};
  table["undo"] = {undo, true};
}

}  // namespace standin
