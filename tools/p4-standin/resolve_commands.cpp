// resolve: lists (-n) or settles (-am merge, -at theirs, -ay yours) scheduled resolves.
#include "catalog.h"
#include "line_diff.h"
#include "options.h"
#include "session.h"

namespace standin {

namespace {

// One scheduled resolve: the revision both sides started from and the depot revision to bring in.
struct Pending {
  std::string depot_file;
  std::int64_t base_rev = 0, their_rev = 0;
};

// The rows are collected before any is handled, so settle can delete from the table without a
// query still reading it. The pattern is matched here because it is a depot wildcard, not an SQL
// one.
std::vector<Pending> pending_resolves(Session& session, const std::string& pattern) {
  auto query = session.store.prepare(
      "SELECT depot_file, base_rev, their_rev FROM resolves WHERE client = ?1 ORDER BY depot_file");
  query.bind(1, session.request.client);
  std::vector<Pending> found;
  while (query.step())
    if (wildcard_match(pattern, query.text(0)))
      found.push_back({query.text(0), query.number(1), query.number(2)});
  return found;
}

// Moves the opened file onto the revision it was resolved against and drops the schedule. A file
// that is no longer opened just loses its row.
void settle(Session& session, Catalog& catalog, const Pending& pending, std::int64_t new_base) {
  auto file = catalog.opened_file(session.request.client, pending.depot_file);
  if (file) {
    file->base_rev = new_base;
    catalog.open(*file);
  }
  auto remove = session.store.prepare("DELETE FROM resolves WHERE client = ?1 AND depot_file = ?2");
  remove.bind(1, session.request.client).bind(2, pending.depot_file);
  remove.run();
}

void resolve(Session& session, const std::vector<std::string>& args) {
  Options options(args, "a.nfo");
  if (options.invalid()) session.usage(*options.invalid());
  session.workspace();
  std::string mode = options.value('a');
  bool preview = options.has('n');
  // A preview needs no mode; a real run must have m, t or y.
  if (!preview && (!options.has('a') || (mode != "m" && mode != "t" && mode != "y")))
    session.fail(
        "Usage: resolve [ -af -am -as -at -ay -n ] [ file ... ]\n"
        "Missing/wrong number of arguments.",
        generic::usage);
  Catalog catalog(session.store);
  std::vector<std::string> targets = options.operands();
  bool any = false;
  // The default pattern is not put into targets, which stays empty. That turns off the warning for
  // each target and leaves the one at the end to speak.
  for (const auto& target : targets.empty() ? std::vector<std::string>{"//..."} : targets) {
    auto pattern = session.depot_pattern(target);
    if (!pattern) continue;
    auto found = pending_resolves(session, *pattern);
    if (found.empty() && !targets.empty())
      session.out.warning(target + " - no file(s) to resolve.");
    for (const auto& pending : found) {
      // Set for previewed and skipped files as well, since they too were there to resolve.
      any = true;
      std::string local = session.local_path(pending.depot_file);
      std::string from = pending.depot_file + "#" + std::to_string(pending.their_rev);
      auto theirs = catalog.revision(pending.depot_file, pending.their_rev);
      auto base = catalog.revision(pending.depot_file, pending.base_rev);
      // Decided by the type of their revision: "text+x" is merged by lines, "binary" is not.
      bool binary = theirs && theirs->type.find("text") == std::string::npos;
      if (preview) {
        // A real server's preview names the file by its local path only.
        session.out.record({{"clientFile", local},
                            {"fromFile", pending.depot_file},
                            {"startFromRev", std::to_string(pending.base_rev)},
                            {"endFromRev", std::to_string(pending.their_rev)},
                            {"resolveType", "content"},
                            {"resolveFlag", "c"},
                            {"contentResolveType", binary ? "3wayraw" : "3waytext"}},
                           local + " - merging " + from + " using base " + pending.depot_file +
                               "#" + std::to_string(pending.base_rev));
        // Leaves before any content is read, so a preview changes neither the file nor the
        // schedule.
        continue;
      }
      // Accepting one side compares the two versions; only the merge reads the base.
      session.out.info(local + (mode == "m" ? " - merging " : " - vs ") + from);
      // A local file that cannot be read, or a revision that is not found, counts as empty text
      // below.
      std::string yours = read_file(local).value_or("");
      std::string their_text = theirs ? session.archive.load(theirs->digest) : "";
      std::string base_text = base ? session.archive.load(base->digest) : "";
      // how stays empty when nothing was decided, and result stays unset when the local file is to
      // be kept.
      std::string how;
      std::optional<std::string> result;
      // The local file is left as it is, yet the resolve is still settled further down.
      if (mode == "y") {
        how = "ignored";
      } else if (mode == "t") {
        how = "copy from";
        result = their_text;
      } else {
        std::optional<Merge> merge;
        if (!binary) {
          merge =
              merge_three_way(split_lines(base_text), split_lines(yours), split_lines(their_text));
          session.out.info("Diff chunks: " + std::to_string(merge->yours) + " yours + " +
                           std::to_string(merge->theirs) + " theirs + " +
                           std::to_string(merge->both) + " both + " +
                           std::to_string(merge->conflicts) + " conflicting");
        }
        // The order matters. If yours equals the base, only theirs can have changed and is taken
        // whole; if theirs equals the base, yours is kept. Both tests compare full contents, so
        // they also settle binary files. With base "1", yours "1" and theirs "2", the result is
        // "2". When both sides changed, only a line merge without conflicts will do; a binary file
        // has no merge and falls through.
        if (yours == base_text) {
          how = "copy from";
          result = their_text;
        } else if (their_text == base_text) {
          how = "ignored";
        } else if (merge && merge->conflicts == 0) {
          how = "merge from";
          result = join_lines(merge->lines);
        }
      }
      std::string client_file = session.client_path(pending.depot_file);
      // The file and its row are untouched, so the next resolve finds it again.
      if (how.empty()) {
        session.out.info(client_file + " - resolve skipped.");
        continue;
      }
      // An optional tells "keep the file" from "make it empty": their version may well be an empty
      // text. The write comes before settle, so if it throws, the resolve stays scheduled.
      if (result) write_file_atomically(local, *result, true);
      // With base #3 and theirs #5, the opened file is now based on #5. The record below still
      // reports 3 to 5, because pending is not changed.
      settle(session, catalog, pending, pending.their_rev);
      session.out.record({{"clientFile", client_file},
                          {"fromFile", pending.depot_file},
                          {"startFromRev", std::to_string(pending.base_rev)},
                          {"endFromRev", std::to_string(pending.their_rev)},
                          {"how", how}},
                         client_file + " - " + how + " " + pending.depot_file);
    }
  }
  // Named targets have had their own warning in the loop.
  if (!any && targets.empty()) session.out.warning("No file(s) to resolve.");
}

}  // namespace

void add_resolve_commands(CommandTable& table) { table["resolve"] = {resolve, true}; }

}  // namespace standin
