/*
 * Turns database rows into revision and open-file records and back, for the tables revisions,
 * heads, opened, have and resolves. Lookups by pattern first narrow the rows to a path range built
 * from the pattern's literal prefix, then test each path against the pattern itself. Adding a
 * revision writes both its history row and its head row, which lets head lookups avoid searching
 * the history. Nothing is cached, so each call sees the store as it stands.
 */
#include "catalog.h"

#include <charconv>

#include "depot_paths.h"

namespace standin {

namespace {

// The order is a contract: read_revision reads these columns by position and add_revision binds
// its values in the same sequence. A column added here must be added in both.
constexpr const char* revision_columns =
    "depot_file, rev, change, action, type, digest, size, time";

Revision read_revision(const Statement& row) {
  return {row.text(0), row.number(1), row.number(2), row.text(3),
          row.text(4), row.text(5),   row.number(6), row.number(7)};
}

// As with revisions, read_open and Catalog::open depend on this exact order.
constexpr const char* open_columns =
    "client, depot_file, user, action, type, change, base_rev, locked";

// The locked column is a number in the table; anything other than 0 reads as true, and open writes
// 1 or 0.
OpenFile read_open(const Statement& row) {
  return {row.text(0), row.text(1),   row.text(2),   row.text(3),
          row.text(4), row.number(5), row.number(6), row.number(7) != 0};
}

// Accepts a number only if it fills the whole text: "12" gives 12, while "12a", "", "+5" and a
// value too large for 64 bits give nothing.
std::optional<std::int64_t> parse_number(std::string_view text) {
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Every row of a query over one key, read by `read`.
template <typename Row, typename Key>
std::vector<Row> collect(Store& store, const std::string& sql, const Key& key,
                         Row (*read)(const Statement&)) {
  // The key is always parameter ?1, and the order of the result is whatever the SQL asks for.
  auto query = store.prepare(sql);
  query.bind(1, key);
  std::vector<Row> found;
  while (query.step()) found.push_back(read(query));
  return found;
}

}  // namespace

// Digest and size are not among the fields, so a caller that reports them has to add them.
Fields revision_fields(const Revision& revision) {
  return {{"depotFile", revision.depot_file},
          {"rev", std::to_string(revision.rev)},
          {"change", std::to_string(revision.change)},
          {"action", revision.action},
          {"type", revision.type},
          {"time", std::to_string(revision.time)}};
}

std::string revision_line(const Revision& revision) {
  return revision.depot_file + "#" + std::to_string(revision.rev) + " - " + revision.action +
         " change " + std::to_string(revision.change) + " (" + revision.type + ")";
}

// The byte 0xff never occurs in UTF-8, so under bytewise comparison this bound sorts after every
// path that begins with the prefix. For "//depot/a" the range takes in "//depot/a/x" and
// "//depot/ab" but not "//depot/b".
std::string prefix_end(std::string_view prefix) { return std::string(prefix) + "\xff"; }

std::vector<Revision> Catalog::heads(std::string_view pattern) {
  std::string_view prefix = literal_prefix(pattern);
  std::vector<Revision> found;
  auto query = store_.prepare(std::string("SELECT ") + revision_columns +
                              " FROM heads WHERE depot_file >= ?1 AND depot_file < ?2 "
                              "ORDER BY depot_file");
  query.bind(1, prefix).bind(2, prefix_end(prefix));
  // Equal lengths mean the pattern has no wildcard. Plain equality is still needed then, because
  // the range for "//depot/a.txt" also lets "//depot/a.txt.bak" through.
  bool exact = prefix.size() == pattern.size();
  while (query.step()) {
    std::string path = query.text(0);
    if (exact ? path == pattern : wildcard_match(pattern, path))
      found.push_back(read_revision(query));
  }
  return found;
}

// A file whose newest revision is a delete is still returned, so callers that want live files must
// check deleted().
std::optional<Revision> Catalog::head(std::string_view depot_file) {
  auto query = store_.prepare(std::string("SELECT ") + revision_columns +
                              " FROM heads WHERE depot_file = ?1");
  query.bind(1, depot_file);
  if (!query.step()) return std::nullopt;
  return read_revision(query);
}

std::optional<Revision> Catalog::revision(std::string_view depot_file, std::int64_t rev) {
  auto query = store_.prepare(std::string("SELECT ") + revision_columns +
                              " FROM revisions WHERE depot_file = ?1 AND rev = ?2");
  query.bind(1, depot_file).bind(2, rev);
  if (!query.step()) return std::nullopt;
  return read_revision(query);
}

std::vector<Revision> Catalog::history(std::string_view depot_file) {
  return collect(store_,
                 std::string("SELECT ") + revision_columns +
                     " FROM revisions WHERE depot_file = ?1 ORDER BY rev DESC",
                 depot_file, read_revision);
}

std::vector<Revision> Catalog::revisions_in_change(std::int64_t change) {
  return collect(store_,
                 std::string("SELECT ") + revision_columns +
                     " FROM revisions WHERE change = ?1 ORDER BY depot_file",
                 change, read_revision);
}

// Resolves a specifier in stages: the named forms first, then "#" with a number, and whatever
// remains as a change number after "@" or "@=". The client matters only for "#have".
std::optional<Revision> Catalog::at(std::string_view depot_file, std::string_view spec,
                                    std::string_view client) {
  if (spec.empty() || spec == "#head") return head(depot_file);
  if (spec == "#none" || spec == "#0") return std::nullopt;
  if (spec == "#have") {
    std::int64_t rev = have(client, depot_file);
    // A have value of 0 means the workspace holds no revision of the file, so there is nothing to
    // look up.
    return rev > 0 ? revision(depot_file, rev) : std::nullopt;
  }
  if (spec.starts_with('#')) {
    // "#3" looks up revision 3; text that is not a number, or a revision the file lacks, gives
    // nothing.
    auto rev = parse_number(spec.substr(1));
    return rev ? revision(depot_file, *rev) : std::nullopt;
  }
  bool exact = spec.starts_with("@=");
  // Skips "@=" or "@" before parsing. A name in place of the number does not parse, so it selects
  // nothing.
  auto change = parse_number(spec.substr(exact ? 2 : 1));
  if (!change) return std::nullopt;
  // For a file changed in 3, 7 and 12, "@8" finds the revision from change 7, the newest not above
  // 8, while "@=8" finds nothing because equality is required.
  auto query = store_.prepare(
      std::string("SELECT ") + revision_columns + " FROM revisions WHERE depot_file = ?1 AND " +
      (exact ? "change = ?2" : "change <= ?2") + " ORDER BY rev DESC LIMIT 1");
  query.bind(1, depot_file).bind(2, *change);
  if (!query.step()) return std::nullopt;
  return read_revision(query);
}

void Catalog::add_revision(const Revision& revision) {
  // One statement text serves both tables, so they must share these columns. No comparison with
  // the present head is made, so revisions of a file have to be added in ascending order for heads
  // to end on the newest.
  for (const char* table : {"revisions", "heads"}) {
    auto insert = store_.prepare(std::string("INSERT OR REPLACE INTO ") + table + "(" +
                                 revision_columns + ") VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    insert.bind(1, revision.depot_file)
        .bind(2, revision.rev)
        .bind(3, revision.change)
        .bind(4, revision.action)
        .bind(5, revision.type)
        .bind(6, revision.digest)
        .bind(7, revision.size)
        .bind(8, revision.time);
    insert.run();
  }
}

std::vector<OpenFile> Catalog::opened(std::string_view pattern, std::string_view client) {
  std::string_view prefix = literal_prefix(pattern);
  // An empty ?3 makes the client condition true for every row, so one query serves both a single
  // workspace and all of them.
  auto query = store_.prepare(
      std::string("SELECT ") + open_columns +
      " FROM opened WHERE depot_file >= ?1 AND depot_file < ?2 AND (?3 = '' OR client = ?3) "
      "ORDER BY depot_file, client");
  query.bind(1, prefix).bind(2, prefix_end(prefix)).bind(3, client);
  std::vector<OpenFile> found;
  bool exact = prefix.size() == pattern.size();
  while (query.step()) {
    std::string path = query.text(1);
    if (exact ? path == pattern : wildcard_match(pattern, path)) found.push_back(read_open(query));
  }
  return found;
}

std::vector<OpenFile> Catalog::opened_in_change(std::int64_t change) {
  return collect(
      store_,
      std::string("SELECT ") + open_columns + " FROM opened WHERE change = ?1 ORDER BY depot_file",
      change, read_open);
}

// Nothing means this workspace does not have the file open, even if another one does.
std::optional<OpenFile> Catalog::opened_file(std::string_view client, std::string_view depot_file) {
  auto query = store_.prepare(std::string("SELECT ") + open_columns +
                              " FROM opened WHERE client = ?1 AND depot_file = ?2");
  query.bind(1, client).bind(2, depot_file);
  if (!query.step()) return std::nullopt;
  return read_open(query);
}

std::vector<OpenFile> Catalog::opened_elsewhere(std::string_view client,
                                                std::string_view depot_file) {
  auto query = store_.prepare(std::string("SELECT ") + open_columns +
                              " FROM opened WHERE depot_file = ?1 AND client <> ?2 "
                              "ORDER BY client");
  query.bind(1, depot_file).bind(2, client);
  std::vector<OpenFile> found;
  while (query.step()) found.push_back(read_open(query));
  return found;
}

// The whole row is written, not just changed fields. To alter one field, load the record, change
// it and pass it back, as change_input does with the change number.
void Catalog::open(const OpenFile& file) {
  auto insert = store_.prepare(std::string("INSERT OR REPLACE INTO opened(") + open_columns +
                               ") VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  insert.bind(1, file.client)
      .bind(2, file.depot_file)
      .bind(3, file.user)
      .bind(4, file.action)
      .bind(5, file.type)
      .bind(6, file.change)
      .bind(7, file.base_rev)
      .bind(8, file.locked ? 1 : 0);
  insert.run();
}

void Catalog::close(std::string_view client, std::string_view depot_file) {
  // A scheduled resolve goes together with the open file, so reopening the file later does not
  // inherit an old merge.
  for (const char* table : {"opened", "resolves"}) {
    auto remove = store_.prepare(std::string("DELETE FROM ") + table +
                                 " WHERE client = ?1 AND depot_file = ?2");
    remove.bind(1, client).bind(2, depot_file);
    remove.run();
  }
}

// Returns 0 when there is no row, the same value that makes set_have delete one.
std::int64_t Catalog::have(std::string_view client, std::string_view depot_file) {
  auto query = store_.prepare("SELECT rev FROM have WHERE client = ?1 AND depot_file = ?2");
  query.bind(1, client).bind(2, depot_file);
  return query.step() ? query.number(0) : 0;
}

// A have row exists only for a positive rev: set_have with 0 removes the row rather than storing
// 0.
void Catalog::set_have(std::string_view client, std::string_view depot_file, std::int64_t rev) {
  auto change = store_.prepare(rev > 0 ? "INSERT OR REPLACE INTO have(client, depot_file, rev) "
                                         "VALUES(?1, ?2, ?3)"
                                       : "DELETE FROM have WHERE client = ?1 AND depot_file = ?2");
  change.bind(1, client).bind(2, depot_file);
  // The DELETE text has only two parameters, so the third is bound just for the insert.
  if (rev > 0) change.bind(3, rev);
  change.run();
}

void Catalog::schedule_resolve(std::string_view client, std::string_view depot_file,
                               std::int64_t base_rev, std::int64_t their_rev) {
  auto schedule = store_.prepare(
      "INSERT OR REPLACE INTO resolves(client, depot_file, base_rev, their_rev) "
      "VALUES(?1, ?2, ?3, ?4)");
  schedule.bind(1, client).bind(2, depot_file).bind(3, base_rev).bind(4, their_rev);
  schedule.run();
}

// Returns pairs of path and synced revision. The prefix range is only a first cut, and
// wildcard_match settles every row, including those for patterns without wildcards.
std::vector<std::pair<std::string, std::int64_t>> Catalog::have_list(std::string_view client,
                                                                     std::string_view pattern) {
  std::string_view prefix = literal_prefix(pattern);
  auto query = store_.prepare(
      "SELECT depot_file, rev FROM have WHERE client = ?1 AND depot_file >= ?2 AND "
      "depot_file < ?3 ORDER BY depot_file");
  query.bind(1, client).bind(2, prefix).bind(3, prefix_end(prefix));
  std::vector<std::pair<std::string, std::int64_t>> found;
  while (query.step()) {
    std::string path = query.text(0);
    if (wildcard_match(pattern, path)) found.emplace_back(path, query.number(1));
  }
  return found;
}

}  // namespace standin
