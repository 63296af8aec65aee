// reconcile: opens what changed on disk without the server being told: edits, new
// files and missing files under the arguments.
#include <filesystem>
#include <set>

#include "catalog.h"
#include "md5.h"
#include "options.h"
#include "reconcile_command.h"
#include "session.h"
#include "workspace_files.h"

namespace standin {

namespace {

// Regular files at or below a local path (the path itself when it names a file).
std::vector<std::string> files_below(const std::string& path) {
  // With an error code passed in, a path that does not exist gives an empty list instead of an
  // exception.
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) return {path};
  std::vector<std::string> found;
  // The walk ends at the first error and keeps what was collected until then. It does not go into
  // directories reached through symbolic links.
  for (std::filesystem::recursive_directory_iterator walk(path, error), end; !error && walk != end;
       walk.increment(error))
    if (walk->is_regular_file()) found.push_back(walk->path().string());
  return found;
}

}  // namespace

// Each target takes two passes: the have list against the disk finds edits and deletes, then the
// disk against the depot finds adds. Files are opened after both, so a later, overlapping target
// sees them as opened and skips them.
void reconcile(Session& session, const std::vector<std::string>& args) {
  Options options(args, "eadnfc:m");
  if (options.invalid()) session.usage(*options.invalid());
  const auto& workspace = session.workspace();
  // Naming none of the three kinds means all of them; naming some limits the run to those, so -e
  // -a leaves missing files alone.
  bool all = !options.has('e') && !options.has('a') && !options.has('d');
  bool edits = all || options.has('e'), adds = all || options.has('a'),
       deletes = all || options.has('d');
  // Settled once before the loop, so the files of all targets go into the same change.
  std::int64_t change = pending_change(session, options.value('c'));
  Catalog catalog(session.store);
  std::vector<std::string> targets = options.operands();
  if (targets.empty()) targets.push_back("...");
  for (const auto& target : targets) {
    auto pattern = session.depot_pattern(target);
    if (!pattern) continue;
    std::vector<std::pair<OpenFile, std::int64_t>> found;
    std::set<std::string> known;
    for (const auto& [depot_file, have] : catalog.have_list(workspace.name, *pattern)) {
      // Recorded before the checks below, so the add pass also skips files that are already opened
      // or unchanged.
      known.insert(depot_file);
      if (catalog.opened_file(workspace.name, depot_file)) continue;
      auto revision = catalog.revision(depot_file, have);
      std::string local = session.local_path(depot_file);
      auto content = read_file(local);
      std::string action;
      // No content is taken as a missing file. Otherwise the digest decides, so a file that was
      // touched but holds the same bytes is not opened.
      if (!content) {
        if (deletes) action = "delete";
      } else if (edits && revision && md5_hex(*content) != revision->digest) {
        action = "edit";
      }
      if (!action.empty())
        found.push_back({{workspace.name, depot_file, session.request.user, action,
                          revision ? revision->type : "text", change, have, false},
                         have});
    }
    if (adds) {
      // The walk starts at the local place of the pattern's fixed beginning, or at the workspace
      // root when that has no client path. This may take in too much; wildcard_match below drops
      // the rest.
      std::string client = session.client_path(std::string(literal_prefix(*pattern)));
      std::string folder = client.empty() ? workspace.root : client_to_local(workspace, client);
      for (const auto& local : files_below(folder)) {
        auto client_file = local_to_client(workspace, local);
        auto depot_file = client_file ? client_to_depot(workspace, *client_file) : std::nullopt;
        if (!depot_file || known.count(*depot_file) || !wildcard_match(*pattern, *depot_file))
          continue;
        // Escaping is what tells a name with wildcard characters.
        if (!options.has('f') && client_file->find('%') != std::string::npos) {
          session.out.warning(local +
                              " - can't reconcile filename with wildcards [@#%*]. Use -f to "
                              "force reconcile.");
          continue;
        }
        if (catalog.opened_file(workspace.name, *depot_file)) continue;
        auto head = catalog.head(*depot_file);
        // A live depot file that is not on the have list is no add. One whose head is deleted can
        // be added again: head #4 gives work revision 5, and no head at all gives 1.
        if (head && !head->deleted()) continue;
        std::string type = detect_type(*depot_file, read_file(local).value_or(""));
        found.push_back({{workspace.name, *depot_file, session.request.user, "add", type, change,
                          head ? head->rev : 0, false},
                         (head ? head->rev : 0) + 1});
      }
    }
    if (found.empty()) {
      session.out.warning(options.operands().empty() ? "No file(s) to reconcile."
                                                     : target + " - no file(s) to reconcile.");
      continue;
    }
    for (const auto& [file, work_rev] : found) {
      report_opened(session, file, work_rev);
      // The preview prints the same report but stops before the catalog and the file's permissions
      // change.
      if (options.has('n')) continue;
      catalog.open(file);
      if (file.action == "edit") set_writable(session.local_path(file.depot_file), true);
    }
  }
}

void add_reconcile_commands(CommandTable& table) { table["reconcile"] = {reconcile, true}; }

}  // namespace standin
