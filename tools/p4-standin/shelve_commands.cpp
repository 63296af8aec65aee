// Shelves: shelve -c (with -f to replace), shelve -d -c, unshelve -s.
#include "catalog.h"
#include "changelists.h"
#include "options.h"
#include "session.h"
#include "workspace_files.h"

namespace standin {

namespace {

// One row of a shelf. `digest` is the key for loading the content from the archive and is empty
// for a delete, which has no content.
struct ShelvedFile {
  std::string depot_file, action, type, digest;
  std::int64_t base_rev = 0;
};

// Copies the rows into memory, so the query is finished before a caller starts changing tables. A
// change without a shelf gives an empty list.
std::vector<ShelvedFile> shelved_files(Session& session, std::int64_t number) {
  auto query = session.store.prepare(
      "SELECT depot_file, action, type, digest, base_rev FROM shelved WHERE change = ?1 "
      "ORDER BY depot_file");
  query.bind(1, number);
  std::vector<ShelvedFile> files;
  while (query.step())
    files.push_back({query.text(0), query.text(1), query.text(2), query.text(3), query.number(4)});
  return files;
}

// Ends the command unless the change exists and is still pending, so callers use the result
// without a check. `id` is kept as typed for the messages.
Changelist own_pending(Session& session, const std::string& id) {
  std::int64_t number = change_number(session, id);
  auto change = load_change(session, number);
  if (!change) session.fail("Change " + id + " unknown.", generic::unknown);
  if (change->status != "pending")
    session.fail("Change " + id + " is already committed.", generic::context);
  return *change;
}

void delete_shelf(Session& session, const std::string& id) {
  auto change = own_pending(session, id);
  if (!has_shelved_files(session, change.number))
    session.fail("No shelved files in changelist to delete.", generic::empty);
  // Only the shelf's rows are removed; the content that shelve put in the archive is not touched
  // here.
  auto remove = session.store.prepare("DELETE FROM shelved WHERE change = ?1");
  remove.bind(1, change.number);
  remove.run();
  session.out.info("Shelved change " + id + " deleted.");
}

// Makes the shelf of a pending change equal to the files now open in it. The files stay open,
// since nothing here closes them.
void shelve(Session& session, const std::vector<std::string>& args) {
  Options options(args, "c:dfr");
  if (options.invalid()) session.usage(*options.invalid());
  // Called for its check alone: an unknown client ends the command here, before local paths are
  // needed.
  session.workspace();
  if (!options.has('c'))
    session.fail("Usage: shelve [ -f ] -c changelist# | -d -c changelist#\nMissing/wrong number of arguments.",
                 generic::usage);
  // Deleting a shelf needs no open files, so it branches off before they are looked up.
  if (options.has('d')) return delete_shelf(session, options.value('c'));
  auto change = own_pending(session, options.value('c'));
  if (change.client != session.request.client)
    session.fail("Change " + options.value('c') + " belongs to client " + change.client + ".",
                 generic::context);
  auto files = Catalog(session.store).opened_in_change(change.number);
  if (files.empty()) session.fail("No files to shelve.", generic::empty);
  // Either -f or -r allows an existing shelf to be replaced. Without them each shelved file is
  // named and the old shelf stays as it was.
  if (has_shelved_files(session, change.number) && !options.has('f') && !options.has('r')) {
    for (const auto& file : shelved_files(session, change.number))
      session.out.info(file.depot_file + " - already shelved, use -f to update.");
    session.fail("Shelve aborted -- fix problems then use 'p4 shelve -c " + options.value('c') + "'.",
                 generic::empty);
  }
  // The old rows must go first, because (change, depot_file) is the primary key and a file shelved
  // again would clash. Clearing the whole change also drops files that are no longer open in it: a
  // shelf of a and b becomes a alone once b is reverted.
  auto clear = session.store.prepare("DELETE FROM shelved WHERE change = ?1");
  clear.bind(1, change.number);
  clear.run();
  session.out.info("Shelving files for change " + options.value('c') + ".");
  for (const auto& file : files) {
    std::string content;
    // A delete reads nothing and is stored with an empty digest and size 0.
    if (file.action != "delete") content = read_file(session.local_path(file.depot_file)).value_or("");
    std::string digest = file.action == "delete" ? "" : session.archive.store(content);
    auto insert = session.store.prepare(
        "INSERT INTO shelved(change, depot_file, action, type, digest, size, base_rev) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    insert.bind(1, change.number)
        .bind(2, file.depot_file)
        .bind(3, file.action)
        .bind(4, file.type)
        .bind(5, digest)
        .bind(6, static_cast<std::int64_t>(content.size()))
        .bind(7, file.base_rev);
    insert.run();
    // The number shown for an add is the revision it would create: base 0 is shown as #1. An edit
    // of base 4 is shown as #4. The table keeps the plain base_rev.
    std::int64_t rev = file.action == "add" ? file.base_rev + 1 : file.base_rev;
    session.out.record({{"change", std::to_string(change.number)},
                        {"depotFile", file.depot_file},
                        {"rev", std::to_string(rev)},
                        {"action", file.action}},
                       file.action + " " + file.depot_file + "#" + std::to_string(rev));
  }
  session.out.info("Change " + options.value('c') + " files shelved.");
}

// Opens the files of a shelf in the current workspace and puts their content on disk. The shelf's
// rows are only read, so the same shelf can be unshelved again.
void unshelve(Session& session, const std::vector<std::string>& args) {
  Options options(args, "s:fc:n");
  if (options.invalid()) session.usage(*options.invalid());
  session.workspace();
  if (!options.has('s'))
    session.fail("Usage: unshelve -s changelist# [ -f -n -c changelist# ] [ file ... ]\n"
                 "Missing/wrong number of arguments.",
                 generic::usage);
  std::int64_t number = change_number(session, options.value('s'));
  if (!load_change(session, number))
    session.fail("Change " + options.value('s') + " unknown.", generic::unknown);
  // 0 stands for the default changelist, the same value that submit looks for when it gets no -c.
  std::int64_t target = options.has('c') ? pending_change(session, options.value('c')) : 0;
  Catalog catalog(session.store);
  auto files = shelved_files(session, number);
  if (files.empty()) {
    session.out.warning("No file(s) to unshelve.");
    return;
  }
  for (const auto& file : files) {
    auto opened = catalog.opened_file(session.request.client, file.depot_file);
    // Without -f a file that is already open is reported and skipped, and the remaining files are
    // still handled.
    if (opened && !options.has('f')) {
      session.out.info(file.depot_file + " - can't unshelve (already opened for " + opened->action + ")");
      continue;
    }
    std::int64_t rev = file.action == "add" ? file.base_rev + 1 : file.base_rev;
    std::string local = session.local_path(file.depot_file);
    session.out.record({{"depotFile", file.depot_file},
                        {"rev", std::to_string(rev)},
                        {"action", file.action}},
                       file.depot_file + "#" + std::to_string(rev) + " - unshelved, opened for " +
                           file.action);
    // A preview prints the same line as a real run and stops here, before the open file table or
    // the disk is changed.
    if (options.has('n')) continue;
    // A file that was already open stays in its own change, even with -c: open in 12 and unshelved
    // with -c 15, it remains in 12. Other files go to the target change.
    catalog.open({session.request.client, file.depot_file, session.request.user, file.action,
                  file.type, opened ? opened->change : target, file.base_rev, false});
    // A shelved delete has no digest to load, so the local file is removed instead of written.
    if (file.action == "delete") {
      remove_local_file(local);
    } else {
      write_file_atomically(local, session.archive.load(file.digest), true);
    }
  }
}

}  // namespace

void add_shelve_commands(CommandTable& table) {
  // The flag is fixed per command, so unshelve counts as writing even with -n. As `records_user`
  // defaults to `writes`, both commands also make the user known.
  table["shelve"] = {shelve, true};
  table["unshelve"] = {unshelve, true};
}

}  // namespace standin
