// Changelists: change (-o, -i, -d), changes, describe.
#include <algorithm>
#include <set>

#include "catalog.h"
#include "changelists.h"
#include "options.h"
#include "session.h"
#include "workspace_files.h"

namespace standin {

namespace {

constexpr const char* change_header =
    "# A Perforce Change Specification.\n#\n"
    "#  Change:      The change number. 'new' on a new changelist.\n"
    "#  Date:        The date this specification was last modified.\n"
    "#  Client:      The client on which the changelist was created.  Read-only.\n"
    "#  User:        The user who created the changelist.\n"
    "#  Status:      Either 'pending' or 'submitted'. Read-only.\n"
    "#  Type:        Either 'public' or 'restricted'. Default is 'public'.\n"
    "#  Description: Comments about the changelist.  Required.\n"
    "#  Files:       What opened files from the client are to be added to this changelist.\n\n";
// Written by change_output and refused by change_input, so a form sent back unedited does not
// create a change. Both must use the same text.
constexpr const char* description_placeholder = "<enter description here>";
// Counted in bytes, not characters; shortened may cut a little earlier.
constexpr std::size_t short_description = 31;

// Gives lines such as "//depot/a.txt", a tab and "# edit". change_input drops everything from the
// "#", so the action is information for the reader only.
std::vector<std::string> file_lines(const std::vector<OpenFile>& files) {
  std::vector<std::string> lines;
  for (const auto& file : files) lines.push_back(file.depot_file + "\t# " + file.action);
  return lines;
}

// Without an operand this builds the form for a new change, filled with the files of the default
// changelist; with one it shows the stored change. The user can edit the result and feed it to
// change_input.
void change_output(Session& session, const std::vector<std::string>& operands) {
  Catalog catalog(session.store);
  Form form;
  if (operands.empty()) {
    session.workspace();
    form.add("Change", "new");
    form.add("Client", session.request.client);
    form.add("User", session.request.user);
    form.add("Status", "new");
    form.add_block("Description", {description_placeholder});
    std::vector<OpenFile> defaults;
    // Change number 0 marks a file in the default changelist. Files already in a numbered change
    // are not offered.
    for (const auto& file : catalog.opened("//...", session.request.client))
      if (file.change == 0) defaults.push_back(file);
    form.add_block("Files", file_lines(defaults));
  } else {
    std::int64_t number = change_number(session, operands.front());
    auto change = load_change(session, number);
    if (!change) session.fail("Change " + operands.front() + " unknown.", generic::unknown);
    form.add("Change", std::to_string(number));
    form.add("Date", time_text(change->time));
    form.add("Client", change->client);
    form.add("User", change->user);
    form.add("Status", change->status);
    form.add("Type", change->type);
    form.add_block("Description", text_lines(change->description));
    std::vector<std::string> files;
    // A pending change owns rows in the opened table, while a submitted one is listed from its
    // revisions.
    if (change->status == "pending") {
      files = file_lines(catalog.opened_in_change(number));
    } else {
      for (const auto& revision : catalog.revisions_in_change(number))
        files.push_back(revision.depot_file + "\t# " + revision.action);
    }
    form.add_block("Files", files);
  }
  session.answer_form(change_header, form);
}

// Removes spaces and tabs only; newlines stay. For blank text the first erase removes everything,
// and the second then starts at npos + 1, which wraps to 0, and is harmless on the empty string.
std::string trimmed(std::string text) {
  text.erase(0, text.find_first_not_of(" \t"));
  text.erase(text.find_last_not_of(" \t") + 1);
  return text;
}

// Saves a form in two parts: first the description, on a new or an existing change, then the file
// list, which moves open files between changelists. The reply counts what moved.
void change_input(Session& session, bool force) {
  session.workspace();
  Form form = parse_form(session.request.input);
  if (!form.has("Change"))
    session.fail("Error in change specification.\nMissing required field 'Change'.",
                 generic::illegal);
  std::string description = form.value("Description");
  if (trimmed(description).empty() || trimmed(description) == description_placeholder)
    session.fail("Change description missing.  You must enter one.", generic::usage);
  Catalog catalog(session.store);
  std::string id = form.value("Change");
  std::int64_t number = 0;
  bool created = id == "new";
  if (created) {
    number = create_change(session, description);
  } else {
    number = change_number(session, id);
    auto change = load_change(session, number);
    if (!change) session.fail("Change " + id + " unknown.", generic::unknown);
    // The owner is checked before the status, so another user's submitted change is reported as a
    // matter of ownership. The force flag lifts both checks.
    if (change->user != session.request.user && !force)
      session.fail("Change " + id + " can only be updated by user " + change->user +
                       ", or by admin user with -f.",
                   generic::protect);
    if (change->status != "pending" && !force)
      session.fail("Change " + id + " is already committed.", generic::context);
    // Only the description is taken over. Edits to other fields such as Type, Status or User are
    // not applied.
    change->description = description;
    save_change(session, *change);
  }
  std::size_t moved = 0, removed = 0;
  // Without a Files field the files stay where they are. A field that lists no path is different:
  // on an existing change it sends every file back to the default changelist.
  if (const auto* files = form.lines("Files")) {
    std::set<std::string> listed;
    for (const auto& line : *files) {
      // Cuts "//depot/a.txt", tab, "# edit" down to the path; a line without "#" is used whole.
      // The set drops repeated paths, so none is counted twice.
      std::string path = trimmed(line.substr(0, line.find('#')));
      if (!path.empty()) listed.insert(path);
    }
    // Every path is checked before the first file is moved, so one wrong path does not leave the
    // list half applied.
    for (const auto& path : listed) {
      if (!catalog.opened_file(session.request.client, path))
        session.fail(
            "Can't include file(s) not already opened.\nOpen new files with p4 add, p4 edit, etc.",
            generic::usage);
    }
    // A newly created change has no files yet, so only an existing one can lose any. The rows were
    // already read into a vector, so rewriting the table inside the loop does not disturb it.
    if (!created)
      for (auto file : catalog.opened_in_change(number))
        if (!listed.count(file.depot_file)) {
          file.change = 0;
          catalog.open(file);
          ++removed;
        }
    for (const auto& path : listed) {
      auto file = *catalog.opened_file(session.request.client, path);
      // Files already in this change are rewritten but not counted. If change 12 holds a and b and
      // the form lists b and c, then a returns to 0, c moves in, and the reply is "Change 12
      // updated, adding 1 file(s), removing 1 file(s)."
      if (file.change != number) ++moved;
      file.change = number;
      catalog.open(file);
    }
  }
  std::string text = "Change " + std::to_string(number) + (created ? " created" : " updated");
  if (created && moved > 0) text += " with " + std::to_string(moved) + " open file(s)";
  if (!created && moved > 0) text += ", adding " + std::to_string(moved) + " file(s)";
  if (!created && removed > 0) text += ", removing " + std::to_string(removed) + " file(s)";
  session.out.info(text + ".");
}

// Deletes only a pending change with neither shelved nor open files. The force flag lifts the
// owner check and nothing else.
void change_delete(Session& session, const std::string& id, bool force) {
  std::int64_t number = change_number(session, id);
  auto change = load_change(session, number);
  if (!change) session.fail("Change " + id + " unknown.", generic::unknown);
  if (change->status != "pending")
    session.fail("Change " + id + " is already committed.", generic::context);
  if (change->user != session.request.user && !force)
    session.fail("Change " + id + " can only be updated by user " + change->user +
                     ", or by admin user with -f.",
                 generic::protect);
  if (has_shelved_files(session, number))
    session.fail("Change " + id + " has shelved files associated with it and can't be deleted.",
                 generic::context);
  // Open files refuse the deletion with an ordinary message and a return, whereas the earlier
  // checks end in session.fail.
  auto open_files = Catalog(session.store).opened_in_change(number);
  if (!open_files.empty()) {
    session.out.info("Change " + id + " has " + std::to_string(open_files.size()) +
                     " open file(s) associated with it and can't be deleted.");
    return;
  }
  session.store.run("DELETE FROM changes WHERE change = ?1", number);
  session.out.info("Change " + id + " deleted.");
}

void change(Session& session, const std::vector<std::string>& args) {
  Options options(args, "oidfs");
  if (options.invalid()) session.usage(*options.invalid());
  // With both flags given, -i wins over -d. Neither -i nor -d means output, so -o needs no test of
  // its own.
  if (options.has('i')) return change_input(session, options.has('f'));
  if (options.has('d')) {
    if (options.operands().empty())
      session.fail("Usage: change -d [-f] changelist#\nMissing/wrong number of arguments.",
                   generic::usage);
    return change_delete(session, options.operands().front(), options.has('f'));
  }
  change_output(session, options.operands());
}

// The first characters of a description, cut at a character boundary.
std::string shortened(const std::string& description) {
  // Returning early here also guarantees that description[cut] below is a valid index. With 30
  // ASCII characters followed by a two-byte character at 30 and 31, byte 31 is a continuation
  // byte, so the cut steps back to 30 and the character is left out whole.
  if (description.size() <= short_description) return description;
  std::size_t cut = short_description;
  while (cut > 0 && (static_cast<unsigned char>(description[cut]) & 0xc0) == 0x80) --cut;
  return description.substr(0, cut);
}

// Changes holding files under a pattern: submitted revisions, opened or shelved files.
std::set<std::int64_t> changes_touching(Session& session, const std::string& pattern) {
  std::set<std::int64_t> found;
  std::string_view prefix = literal_prefix(pattern);
  for (const char* sql :
       {"SELECT depot_file, change FROM revisions WHERE depot_file >= ?1 AND depot_file < ?2",
        "SELECT depot_file, change FROM opened WHERE depot_file >= ?1 AND depot_file < ?2",
        "SELECT depot_file, change FROM shelved WHERE depot_file >= ?1 AND depot_file < ?2"}) {
    auto query = session.store.prepare(sql);
    // The range only narrows the search; a pattern with a wildcard in the middle still needs the
    // match on each path.
    query.bind(1, prefix).bind(2, prefix_end(prefix));
    while (query.step())
      if (wildcard_match(pattern, query.text(0))) found.insert(query.number(1));
  }
  return found;
}

void changes(Session& session, const std::vector<std::string>& args) {
  Options options(args, "s:u:c:m:lLt");
  if (options.invalid()) session.usage(*options.invalid());
  // -1 stands for no limit, while a limit of 0 lists nothing.
  long limit = options.has('m') ? std::atol(options.value('m').c_str()) : -1;
  std::vector<std::optional<std::string>> patterns;
  // An empty entry means "no path filter" and gives one pass over all changes. An operand for
  // which depot_pattern gives nothing adds no entry, so if that happens to all of them the list
  // stays empty and nothing is shown.
  if (options.operands().empty()) patterns.emplace_back();
  for (const auto& operand : options.operands()) {
    auto pattern = session.depot_pattern(operand);
    if (pattern) patterns.emplace_back(*pattern);
  }
  for (const auto& pattern : patterns) {
    std::optional<std::set<std::int64_t>> touching;
    if (pattern) touching = changes_touching(session, *pattern);
    // Each option that was not given binds as an empty string, which switches its condition off.
    auto query = session.store.prepare(
        "SELECT change FROM changes WHERE (?1 = '' OR status = ?1) AND (?2 = '' OR user = ?2) "
        "AND (?3 = '' OR client = ?3) ORDER BY change DESC");
    query.bind(1, options.value('s')).bind(2, options.value('u')).bind(3, options.value('c'));
    // The count starts again for each pattern, so the limit applies to each one separately.
    long shown = 0;
    while (query.step() && (limit < 0 || shown < limit)) {
      std::int64_t number = query.number(0);
      // Skipped changes must not count towards the limit. That is why it is applied in this loop
      // and not in the SQL: with a limit of 2, the two newest changes that touch the pattern are
      // shown, however many others lie between them.
      if (touching && !touching->count(number)) continue;
      ++shown;
      auto change = *load_change(session, number);
      bool full = options.has('l') || options.has('L');
      std::string desc =
          full ? description_text(change.description) : shortened(change.description);
      Fields fields = {{"change", std::to_string(number)},
                       {"time", std::to_string(change.time)},
                       {"user", change.user},
                       {"client", change.client},
                       {"status", change.status},
                       {"changeType", change.type},
                       {"path", pattern ? std::string(literal_prefix(*pattern)) + "..." : "//..."},
                       {"desc", desc}};
      // The value is empty because the presence of the field is the message.
      if (has_shelved_files(session, number)) fields.emplace_back("shelved", "");
      std::string head = "Change " + std::to_string(number) + " on " + date_text(change.time) +
                         " by " + change.user + "@" + change.client +
                         (change.status == "pending" ? " *pending*" : "");
      std::string text;
      if (full) {
        text = head + "\n";
        for (const auto& line : text_lines(change.description)) text += "\n\t" + line;
        text += "\n";
      } else {
        std::string one_line = desc;
        // Keeps the short form on one line. Only the text is altered; the desc field keeps its
        // line breaks.
        std::replace(one_line.begin(), one_line.end(), '\n', ' ');
        text = head + " '" + one_line + "'";
      }
      session.out.record(fields, text);
    }
  }
}

// Reports each change in the operands as one record. An unknown number gives a warning and the
// loop goes on, so the remaining changes are still described.
void describe(Session& session, const std::vector<std::string>& args) {
  Options options(args, "sSd.m:");
  if (options.invalid()) session.usage(*options.invalid());
  if (options.operands().empty())
    session.fail(
        "Usage: describe [-d<flags> -m -s -S -f -O -I] changelist# ...\n"
        "Missing/wrong number of arguments.",
        generic::usage);
  Catalog catalog(session.store);
  for (const auto& id : options.operands()) {
    std::int64_t number = change_number(session, id);
    auto change = load_change(session, number);
    if (!change) {
      session.out.warning(id + " - no such changelist.");
      continue;
    }
    Fields fields = {{"change", std::to_string(number)},
                     {"user", change->user},
                     {"client", change->client},
                     {"time", std::to_string(change->time)},
                     {"desc", description_text(change->description)},
                     {"status", change->status},
                     {"changeType", change->type}};
    // Shelved, open and submitted files come from three different sources; this common shape lets
    // a single loop below report them all.
    struct Entry {
      std::string depot_file, action, type, digest;
      std::int64_t rev = 0, size = 0;
    };
    std::vector<Entry> entries;
    bool shelved = options.has('S');
    // The -S option takes precedence over the status, so for a pending change it shows the shelved
    // files in place of the open ones.
    if (shelved) {
      auto query = session.store.prepare(
          "SELECT depot_file, action, type, digest, base_rev, size FROM shelved WHERE change = ?1 "
          "ORDER BY depot_file");
      query.bind(1, number);
      // An add has no earlier revision to name, so it is shown one above its base: base_rev 0
      // becomes #1. Other actions show the base itself, so an edit of revision 4 stays #4.
      while (query.step())
        entries.push_back({query.text(0), query.text(1), query.text(2), query.text(3),
                           query.number(4) + (query.text(1) == "add" ? 1 : 0), query.number(5)});
      if (!entries.empty()) fields.emplace_back("shelved", "");
    } else if (change->status == "pending") {
      // Open files get an empty digest and size 0, which later suppresses both fields for them.
      for (const auto& file : catalog.opened_in_change(number))
        entries.push_back({file.depot_file, file.action, file.type, "",
                           file.base_rev + (file.action == "add" ? 1 : 0), 0});
    } else {
      for (const auto& revision : catalog.revisions_in_change(number))
        entries.push_back({revision.depot_file, revision.action, revision.type, revision.digest,
                           revision.rev, revision.size});
    }
    std::string text = "Change " + std::to_string(number) + " by " + change->user + "@" +
                       change->client + " on " + time_text(change->time) +
                       (change->status == "pending" ? " *pending*" : "") + "\n\n";
    for (const auto& line : text_lines(change->description)) text += "\t" + line + "\n";
    text += std::string("\n") + (shelved ? "Shelved files ..." : "Affected files ...") + "\n";
    // The index ties the fields of one file together: the first file gives depotFile0, action0,
    // type0 and rev0, the second depotFile1 and so on.
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const auto& entry = entries[i];
      std::string n = std::to_string(i);
      fields.insert(fields.end(), {{"depotFile" + n, entry.depot_file},
                                   {"action" + n, entry.action},
                                   {"type" + n, entry.type},
                                   {"rev" + n, std::to_string(entry.rev)}});
      // The digest decides for both fields, so fileSize never appears without one. A file of size
      // 0 with a digest still reports its size.
      if (!entry.digest.empty())
        fields.insert(fields.end(),
                      {{"fileSize" + n, std::to_string(entry.size)}, {"digest" + n, entry.digest}});
      text += "\n... " + entry.depot_file + "#" + std::to_string(entry.rev) + " " + entry.action;
    }
    session.out.record(fields, text + "\n");
  }
}

}  // namespace

// The long and short spellings share a function, so both names behave alike.
void add_change_commands(CommandTable& table) {
  table["change"] = {change, true};
  table["changelist"] = {change, true};
  table["changes"] = {changes, false};
  table["changelists"] = {changes, false};
  table["describe"] = {describe, false};
}

}  // namespace standin
