// sync: brings workspace files to the requested revisions, one line per file as it goes.
#include "catalog.h"
#include "options.h"
#include "session.h"
#include "workspace_files.h"

namespace standin {

namespace {

// One file that needs work. `target` stays empty when the catalog has no revision for the request,
// and `have` is 0 when the workspace holds none.
struct Planned {
  Revision head;
  std::optional<Revision> target;
  std::int64_t have = 0;
  std::string local;
};

// Works through each target in two passes: the first collects the files to change, the second
// reports and applies them. The split is needed because each record carries the size and count of
// the whole plan, which must be known before the first file is reported.
void sync(Session& session, const std::vector<std::string>& args) {
  Options options(args, "fknq");
  if (options.invalid()) session.usage(*options.invalid());
  const auto& workspace = session.workspace();
  bool may_clobber = workspace.has_option("clobber");
  Catalog catalog(session.store);
  std::vector<std::string> targets = options.operands();
  if (targets.empty()) targets.push_back("//" + workspace.name + "/...");
  for (const auto& target : targets) {
    FileArgument argument = split_revision(target);
    auto pattern = session.depot_pattern(argument.path);
    if (!pattern) continue;
    std::vector<Planned> plan;
    std::int64_t total_size = 0;
    bool matched = false;
    for (auto& head : catalog.heads(*pattern)) {
      Planned entry{head, catalog.at(head.depot_file, argument.revision, workspace.name),
                    catalog.have(workspace.name, head.depot_file),
                    session.local_path(head.depot_file)};
      // Files without a local path are dropped before `matched` is set, so a pattern that finds
      // only such files is reported as "no such file(s)".
      if (entry.local.empty()) continue;
      matched = true;
      // A missing target and a deleted one both become 0, the same number that marks a file as not
      // held. With have 2 and a target deleted at #3, wanted is 0 and the file is planned; once
      // have is set to 0, the next sync skips it.
      std::int64_t wanted = entry.target && !entry.target->deleted() ? entry.target->rev : 0;
      if (wanted == entry.have && !options.has('f')) continue;
      // The size must be added before the next line moves `entry` away.
      if (entry.target) total_size += entry.target->size;
      plan.push_back(std::move(entry));
    }
    if (!matched) {
      session.out.warning(options.operands().empty() ? "No such file(s)."
                                                     : target + " - no such file(s).");
      continue;
    }
    if (plan.empty()) {
      session.out.warning(options.operands().empty() ? "File(s) up-to-date."
                                                     : target + " - file(s) up-to-date.");
      continue;
    }
    for (const auto& entry : plan) {
      std::int64_t wanted = entry.target && !entry.target->deleted() ? entry.target->rev : 0;
      const std::string& depot = entry.head.depot_file;
      auto opened = catalog.opened_file(workspace.name, depot);
      std::string action;
      // An opened file is never touched on disk, whatever the flags. Only an edit whose base is
      // older than the wanted revision needs more: with base 2 and wanted 4 a resolve from 2 to 4
      // is scheduled and have becomes 4, while -n prints the messages alone.
      if (opened) {
        session.out.info(depot + "#" + std::to_string(wanted) +
                         " - is opened and not being changed");
        if (wanted > opened->base_rev && opened->action == "edit") {
          if (!options.has('n')) {
            catalog.schedule_resolve(workspace.name, depot, opened->base_rev, wanted);
            catalog.set_have(workspace.name, depot, wanted);
          }
          session.out.info(
              depot + " - must resolve #" + std::to_string(wanted) + " before submitting", 1);
        }
        session.pace();
        continue;
      }
      // Have 0 and wanted 5 gives "added", 3 and 5 "updated", and 5 and 5, which gets into the
      // plan only through -f, "refreshed".
      if (wanted == 0)
        action = "deleted";
      else if (entry.have == 0)
        action = "added";
      else
        action = options.has('f') && wanted == entry.have ? "refreshed" : "updated";
      // A writable file that is not opened may hold work the server knows nothing of.
      bool clobbers = action != "deleted" && !options.has('n') && !options.has('f') &&
                      !options.has('k') && !may_clobber && file_exists(entry.local) &&
                      is_writable(entry.local);
      std::string verb = action == "added"       ? "added as"
                         : action == "deleted"   ? "deleted as"
                         : action == "refreshed" ? "refreshing"
                                                 : "updating";
      // A removal has wanted 0, so the head's revision number is shown instead of "#0".
      std::string rev = std::to_string(wanted ? wanted : entry.head.rev);
      session.out.record(
          {{"depotFile", depot},
           {"clientFile", entry.local},
           {"rev", rev},
           {"action", action},
           {"fileSize", std::to_string(entry.target ? entry.target->size : 0)},
           {"totalFileSize", std::to_string(total_size)},
           {"totalFileCount", std::to_string(plan.size())},
           {"change", std::to_string(entry.target ? entry.target->change : entry.head.change)}},
          depot + "#" + rev + " - " + verb + " " + entry.local);
      // The record above has already named the file when this stops the command. Files earlier in
      // the plan stay synced; this one, the rest of the plan and later targets are left alone.
      if (clobbers) {
        session.out.error("Can't clobber writable file " + entry.local, generic::client_code);
        return;
      }
      if (!options.has('n')) {
        // With -k only the have entry changes and the disk is left as it is. Otherwise the disk
        // step runs first, so have is set only after it has returned.
        if (!options.has('k')) {
          if (wanted == 0)
            remove_local_file(entry.local);
          else
            place_revision(session, *entry.target, entry.local, false);
        }
        catalog.set_have(workspace.name, depot, wanted);
      }
      session.pace();
    }
  }
}

}  // namespace

void add_sync_commands(CommandTable& table) { table["sync"] = {sync, true}; }

}  // namespace standin
