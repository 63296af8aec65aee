// submit: turns a pending changelist's open files into new revisions, one line per file.
#include "catalog.h"
#include "changelists.h"
#include "options.h"
#include "session.h"
#include "workspace_files.h"

namespace standin {

namespace {

// The error that stops a submit before anything is stored, after the lines naming each file's
// problem; nothing when the files can be submitted.
std::optional<std::string> submit_problem(Session& session, Catalog& catalog,
                                          const std::vector<OpenFile>& files) {
  // The flags collect over all files, so the user sees every file's problem in one go and not just
  // the first.
  bool out_of_date = false, unresolved = false, locked = false, unreadable = false;
  for (const auto& file : files) {
    auto pending = session.store.prepare(
        "SELECT their_rev FROM resolves WHERE client = ?1 AND depot_file = ?2");
    pending.bind(1, file.client).bind(2, file.depot_file);
    auto head = catalog.head(file.depot_file);
    // The chain reports at most one of these problems per file, and a recorded resolve comes
    // first. Next, a file opened at revision 3 whose head is 5 gets "must resolve #5"; an add or a
    // file without a head can't be out of date. A missing local file matters only when there is
    // content to submit.
    if (pending.step()) {
      session.out.info(file.depot_file + " - must resolve " + file.depot_file + "#" +
                       std::to_string(pending.number(0)));
      unresolved = true;
    } else if (file.action != "add" && head && head->rev > file.base_rev) {
      session.out.info(file.depot_file + " - must resolve #" + std::to_string(head->rev) +
                       " before submitting");
      out_of_date = true;
    } else if (file.action != "delete" && !file_exists(session.local_path(file.depot_file))) {
      session.out.error(
          "open for read: " + session.local_path(file.depot_file) + ": No such file or directory",
          generic::client_code);
      unreadable = true;
    }
    // Checked apart from the chain above, so a file can be reported both as out of date and as
    // locked by another client.
    for (const auto& other : catalog.opened_elsewhere(file.client, file.depot_file))
      if (other.locked) {
        session.out.info(file.depot_file + " - already locked by " + other.user + "@" +
                         other.client);
        locked = true;
      }
  }
  // One summary is chosen when several kinds of problem occurred, with pending resolves ahead of
  // the rest.
  if (unresolved) return "Merges still pending -- use 'resolve' to merge files.";
  if (out_of_date) return "Out of date files must be resolved or reverted.";
  if (locked) return "File(s) couldn't be locked.";
  // Empty text still means failure. The missing files were already reported as errors, so the
  // caller adds no summary of its own.
  if (unreadable) return "";
  return std::nullopt;
}

// A change submitted after a newer one was made takes the next number, so that submitted
// changes keep the order of their submission.
std::int64_t submitted_number(Session& session, const Changelist& change) {
  auto newest = session.store.prepare("SELECT value FROM counters WHERE name = 'change'");
  // With the counter at 7, change 7 keeps its number. With the counter at 9, it becomes 10 and its
  // old row is deleted; the row for 10 is written later by save_change.
  if (!newest.step() || newest.number(0) <= change.number) return change.number;
  std::int64_t renamed = session.store.next_counter("change");
  session.store.run("DELETE FROM changes WHERE change = ?1", change.number);
  return renamed;
}

// Expects a change that exists and is pending, with a list of files that isn't empty; submit
// checks this on both of its routes.
void submit_files(Session& session, std::int64_t number, const std::vector<OpenFile>& files) {
  Catalog catalog(session.store);
  auto change = *load_change(session, number);
  const std::string id = std::to_string(number);
  session.out.info("Submitting change " + id + ".");
  session.out.info("Locking " + std::to_string(files.size()) + " files ...");
  // Has to come before the renumbering and the first archive write, so that a refused submit has
  // changed no revision, open file or change number.
  if (auto problem = submit_problem(session, catalog, files)) {
    if (!problem->empty()) session.out.error(*problem, generic::context);
    session.fail("Submit failed -- fix problems above then use 'p4 submit -c " + id + "'.",
                 generic::context);
  }
  // Must be settled before the loop, since each revision records the change number. `number` and
  // `id` keep the old one for the closing message.
  change.number = submitted_number(session, change);
  for (const auto& file : files) {
    auto head = catalog.head(file.depot_file);
    std::string local = session.local_path(file.depot_file);
    // The next revision follows the head: head 4 gives 5, and a file without a head starts at 1. A
    // delete gets a revision as well, with an empty digest and size 0.
    Revision revision{
        file.depot_file, head ? head->rev + 1 : 1, change.number, file.action, file.type, "", 0,
        session.now};
    if (file.action != "delete") {
      std::string content = read_file(local).value_or("");
      revision.digest = session.archive.store(content);
      revision.size = static_cast<std::int64_t>(content.size());
      // The file stops being open with this submit, so its local copy becomes read-only once the
      // content is in the archive.
      set_writable(local, false);
    }
    catalog.add_revision(revision);
    catalog.close(file.client, file.depot_file);
    // Records that the workspace now holds the revision it just submitted, or 0 for a file it
    // deleted.
    catalog.set_have(file.client, file.depot_file, file.action == "delete" ? 0 : revision.rev);
    std::string rev = std::to_string(revision.rev);
    session.out.record({{"depotFile", file.depot_file}, {"rev", rev}, {"action", file.action}},
                       file.action + " " + file.depot_file + "#" + rev);
    // Sends this file's line before work on the next one begins.
    session.pace();
  }
  // Saved under the final number after all files are stored, with the same time as their
  // revisions.
  change.status = "submitted";
  change.time = session.now;
  save_change(session, change);
  const std::string submitted = std::to_string(change.number);
  session.out.record({{"submittedChange", submitted}},
                     change.number == number
                         ? "Change " + id + " submitted."
                         : "Change " + id + " renamed change " + submitted + " and submitted.");
}

// Takes either a numbered change with -c or the default changelist with -d; -c wins when both are
// given. Both routes end in submit_files.
void submit(Session& session, const std::vector<std::string>& args) {
  Options options(args, "c:d:f:");
  if (options.invalid()) session.usage(*options.invalid());
  session.workspace();
  Catalog catalog(session.store);
  if (options.has('c')) {
    std::int64_t number = change_number(session, options.value('c'));
    auto change = load_change(session, number);
    if (!change) session.fail("Change " + options.value('c') + " unknown.", generic::unknown);
    if (change->status != "pending")
      session.fail("Change " + options.value('c') + " is already committed.", generic::context);
    if (change->client != session.request.client)
      session.fail("Change " + options.value('c') + " belongs to client " + change->client + ".",
                   generic::context);
    // A shelf has to be deleted with shelve -d before its change can be submitted.
    if (has_shelved_files(session, number))
      session.fail("Change " + options.value('c') + " has shelved files --  cannot submit.",
                   generic::context);
    auto files = catalog.opened_in_change(number);
    if (files.empty()) session.fail("No files to submit.", generic::empty);
    return submit_files(session, number, files);
  }
  if (!options.has('d'))
    session.fail(
        "Usage: submit [ -c changelist# | -d description ]\nMissing/wrong number of arguments.",
        generic::usage);
  std::vector<OpenFile> files;
  // "//..." covers every depot path, narrowed to this client. Change 0 marks the default
  // changelist, so files in numbered changes are left alone.
  for (const auto& file : catalog.opened("//...", session.request.client))
    if (file.change == 0) files.push_back(file);
  if (files.empty())
    session.fail("No files to submit from the default changelist.", generic::empty);
  // Created only after the check for files, so an empty default changelist doesn't use up a change
  // number.
  std::int64_t number = create_change(session, options.value('d'));
  // Writes each open file again under the new number. The loop works on copies, so the list itself
  // is updated separately below.
  for (auto file : files) {
    file.change = number;
    catalog.open(file);
  }
  for (auto& file : files) file.change = number;
  submit_files(session, number, files);
}

}  // namespace

void add_submit_commands(CommandTable& table) { table["submit"] = {submit, true}; }

}  // namespace standin
