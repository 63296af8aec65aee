// Read-only depot queries: files, dirs, sizes, print.
#include <set>

#include "catalog.h"
#include "options.h"
#include "session.h"

namespace standin {

namespace {

// The revisions the arguments name, in argument then path order; warns for arguments naming none.
std::vector<Revision> named_revisions(Session& session, const std::vector<std::string>& targets,
                                      bool skip_deleted) {
  Catalog catalog(session.store);
  std::vector<Revision> found;
  for (const auto& target : targets) {
    FileArgument argument = split_revision(target);
    auto pattern = session.depot_pattern(argument.path);
    // An argument for which depot_pattern gives nothing is passed over here, without the warning
    // below.
    if (!pattern) continue;
    // Comparing with this count afterwards shows whether the argument added anything. One whose
    // matches were all dropped as deleted is warned about like one that matched no file.
    std::size_t before = found.size();
    for (const auto& head : catalog.heads(*pattern)) {
      // The deleted test looks at the chosen revision, not at the head: when #3 is a delete and #2
      // an edit, "a.c#2" still passes with skip_deleted set.
      auto revision = catalog.at(head.depot_file, argument.revision, session.request.client);
      if (!revision || (skip_deleted && revision->deleted())) continue;
      // Overlapping arguments add the same file once for each of them.
      found.push_back(*revision);
    }
    if (found.size() == before) session.out.warning(target + " - no such file(s).");
  }
  return found;
}

void files(Session& session, const std::vector<std::string>& args) {
  Options options(args, "aem:");
  if (options.invalid()) session.usage(*options.invalid());
  // -1 stands for no limit, so -m 0 is a real limit and lists nothing. With -m 2, shown is 0 and 1
  // for the first two revisions and 2 for the third, which ends the loop. The count runs over the
  // whole list, after named_revisions has gone through the arguments and given its warnings.
  long limit = options.has('m') ? std::atol(options.value('m').c_str()) : -1;
  long shown = 0;
  for (const auto& revision : named_revisions(session, options.operands(), options.has('e'))) {
    if (limit >= 0 && shown++ >= limit) break;
    std::string rev = std::to_string(revision.rev), change = std::to_string(revision.change);
    session.out.record({{"depotFile", revision.depot_file},
                        {"rev", rev},
                        {"change", change},
                        {"action", revision.action},
                        {"type", revision.type},
                        {"time", std::to_string(revision.time)}},
                       revision.depot_file + "#" + rev + " - " + revision.action + " change " +
                           change + " (" + revision.type + ")");
  }
}

// Below the top level, directories are cut out of the paths of the files in them, so one is listed
// as long as some file under it has a head that is not deleted.
void dirs(Session& session, const std::vector<std::string>& args) {
  Options options(args, "CDH");
  if (options.invalid()) session.usage(*options.invalid());
  Catalog catalog(session.store);
  for (const auto& target : options.operands()) {
    if (target.find("...") != std::string::npos)
      session.fail("Wildcard ... not allowed by 'p4 dirs'.  Use * instead.", generic::usage);
    auto pattern = session.depot_pattern(target);
    if (!pattern) continue;
    // Many files share a directory; the set keeps one entry for it and puts the output in order.
    std::set<std::string> found;
    // The top level is read from the depots table, so a depot without files is listed too.
    if (*pattern == "//*") {
      auto query = session.store.prepare("SELECT name FROM depots ORDER BY name");
      while (query.step()) found.insert("//" + query.text(0));
    } else if (pattern->ends_with("/*")) {
      std::string folder = pattern->substr(0, pattern->size() - 1);
      for (const auto& head : catalog.heads(folder + "...")) {
        if (head.deleted()) continue;
        auto slash = head.depot_file.find('/', folder.size());
        if (slash != std::string::npos) found.insert(head.depot_file.substr(0, slash));
      }
    }
    if (found.empty()) session.out.warning(target + " - no such file(s).");
    for (const auto& dir : found) session.out.record({{"dir", dir}}, dir);
  }
}

void sizes(Session& session, const std::vector<std::string>& args) {
  Options options(args, "asm:");
  if (options.invalid()) session.usage(*options.invalid());
  auto revisions = named_revisions(session, options.operands(), true);
  if (options.has('s')) {
    std::int64_t total = 0;
    for (const auto& revision : revisions) total += revision.size;
    std::string path = options.operands().empty() ? "//..." : options.operands().front();
    session.out.record({{"path", path},
                        {"fileCount", std::to_string(revisions.size())},
                        {"fileSize", std::to_string(total)}},
                       path + " " + std::to_string(revisions.size()) + " files " +
                           std::to_string(total) + " bytes");
    return;
  }
  for (const auto& revision : revisions) {
    std::string rev = std::to_string(revision.rev), size = std::to_string(revision.size);
    session.out.record({{"depotFile", revision.depot_file}, {"rev", rev}, {"fileSize", size}},
                       revision.depot_file + "#" + rev + " " + size + " bytes");
  }
}

// Each file is a header record, left out with -q, followed by its content. Both pass through the
// same output buffer, so they reach the client in that order.
void print(Session& session, const std::vector<std::string>& args) {
  Options options(args, "qaom:");
  if (options.invalid()) session.usage(*options.invalid());
  for (const auto& revision : named_revisions(session, options.operands(), true)) {
    if (!options.has('q')) {
      std::string rev = std::to_string(revision.rev), change = std::to_string(revision.change);
      session.out.record({{"depotFile", revision.depot_file},
                          {"rev", rev},
                          {"change", change},
                          {"action", revision.action},
                          {"type", revision.type},
                          {"time", std::to_string(revision.time)},
                          {"fileSize", std::to_string(revision.size)}},
                         revision.depot_file + "#" + rev + " - " + revision.action + " change " +
                             change + " (" + revision.type + ")");
    }
    // Content is loaded inside the loop, one file at a time, and goes out unformatted even when
    // the client asked for tagged or JSON output.
    session.out.raw(session.archive.load(revision.digest));
  }
}

}  // namespace

// run_command finds a command by its exact key in this table, so the key is the name the user
// types.
void add_query_commands(CommandTable& table) {
  table["files"] = {files, false};
  table["dirs"] = {dirs, false};
  table["sizes"] = {sizes, false};
  table["print"] = {print, false};
}

}  // namespace standin
