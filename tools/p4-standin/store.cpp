/*
 * Wraps an SQLite connection so that destructors free its handles and failures arrive as
 * StoreError. A Store owns the connection and hands out Statements that keep a plain pointer to
 * it, so they must be gone before the Store closes. A Statement is bound, stepped and then read
 * column by column, or simply run when its rows don't matter. A Transaction brackets the work done
 * on the same connection and rolls it back unless commit succeeded.
 */
#include "store.h"

#include <sqlite3.h>

namespace standin {

namespace {

// How long SQLite keeps retrying a locked database before a call fails: two minutes.
constexpr int busy_timeout_ms = 120000;

// The message belongs to the connection and is replaced by later calls, so it is copied into the
// exception at once.
[[noreturn]] void fail(sqlite3* db, std::string_view what) {
  throw StoreError(std::string(what) + ": " + sqlite3_errmsg(db));
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  // The length is passed along, so the view needs no terminating zero. Only the first statement in
  // the text is compiled; several at once need Store::exec. On failure SQLite leaves the handle
  // null, so nothing has to be freed although the destructor won't run.
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) !=
      SQLITE_OK)
    fail(db, "prepare");
}

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement& Statement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary string may die before the
  // statement is stepped. Parameters count from 1, whereas result columns count from 0.
  if (sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK)
    fail(db_, "bind");
  return *this;
}

Statement& Statement::bind(int index, std::int64_t number) {
  if (sqlite3_bind_int64(statement_, index, number) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

bool Statement::step() {
  int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  fail(db_, "step");
}

void Statement::run() {
  // Rows are read and dropped. The reset afterwards also clears the bindings, so every parameter
  // must be bound again before another run.
  while (step()) {
  }
  reset();
}

void Statement::reset() {
  // The result is ignored because it only repeats the error of the last step, which has already
  // been thrown. A reset alone would keep the old bound values, hence the second call.
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

std::string Statement::text(int column) const {
  // The text must be fetched before its size, since fetching may convert the value and change its
  // length. Using the size keeps zero bytes inside the text. NULL comes back as an empty string,
  // and only is_null tells the two apart.
  auto* bytes = sqlite3_column_text(statement_, column);
  int size = sqlite3_column_bytes(statement_, column);
  return bytes ? std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size))
               : std::string();
}

std::int64_t Statement::number(int column) const {
  return sqlite3_column_int64(statement_, column);
}

bool Statement::is_null(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

Store::Store(const std::string& path) {
  // With NOMUTEX SQLite does no locking of its own on this connection, so two threads must not use
  // it at the same time.
  if (sqlite3_open_v2(path.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    // A failed open usually still yields a handle, which holds the message and must be closed here
    // because the destructor doesn't run after a throw.
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw StoreError("open " + path + ": " + message);
  }
  sqlite3_busy_timeout(db_, busy_timeout_ms);
  exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=OFF;");
}

Store::~Store() { sqlite3_close(db_); }

void Store::exec(std::string_view sql) {
  char* message = nullptr;
  // The copy supplies the terminating zero that sqlite3_exec needs. The error text is allocated by
  // SQLite and has to be freed once copied.
  if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    throw StoreError(text);
  }
}

std::int64_t Store::last_insert_id() const { return sqlite3_last_insert_rowid(db_); }

std::int64_t Store::next_counter(std::string_view name) {
  // The first use of a name inserts 1 and later uses add one, giving 1, 2, 3. Raising and reading
  // happen in a single statement, so two connections can't get the same number.
  auto update = prepare(
      "INSERT INTO counters(name, value) VALUES(?1, 1) "
      "ON CONFLICT(name) DO UPDATE SET value = value + 1 RETURNING value");
  update.bind(1, name);
  if (!update.step()) throw StoreError("counter");
  return update.number(0);
}

// Nothing means that no row matched; a row holding NULL or empty text gives an empty string.
std::optional<std::string> Store::single_text(std::string_view sql, std::string_view argument) {
  auto query = prepare(sql);
  query.bind(1, argument);
  if (!query.step()) return std::nullopt;
  return query.text(0);
}

void Store::run(std::string_view sql, std::string_view argument) {
  auto statement = prepare(sql);
  statement.bind(1, argument);
  statement.run();
}

void Store::run(std::string_view sql, std::int64_t argument) {
  auto statement = prepare(sql);
  statement.bind(1, argument);
  statement.run();
}

Transaction::Transaction(Store& store, bool writes) : store_(store) {
  // IMMEDIATE takes the write lock at the start, so a writer waits here instead of failing halfway
  // when a read has to turn into a write.
  store_.exec(writes ? "BEGIN IMMEDIATE" : "BEGIN");
}

// Errors are swallowed because a destructor may run while another exception unwinds, and a second
// one would end the process.
Transaction::~Transaction() {
  if (open_) {
    try {
      store_.exec("ROLLBACK");
    } catch (const StoreError&) {
    }
  }
}

void Transaction::commit() {
  store_.exec("COMMIT");
  // Cleared only after COMMIT succeeded, so a failed commit is still rolled back by the
  // destructor.
  open_ = false;
}

void create_schema(Store& store) {
  // Can run on each start, as existing tables are kept. For the same reason a changed column list
  // doesn't reach a database that already has the table. `revisions` has a row per file and
  // revision, `heads` a single row per file.
  store.exec(R"sql(
CREATE TABLE IF NOT EXISTS counters(name TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS users(name TEXT PRIMARY KEY, email TEXT NOT NULL, full_name TEXT NOT NULL,
  password TEXT NOT NULL DEFAULT '', updated INTEGER NOT NULL, accessed INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS tickets(ticket TEXT PRIMARY KEY, user TEXT NOT NULL, expires INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS clients(name TEXT PRIMARY KEY, owner TEXT NOT NULL, host TEXT NOT NULL,
  root TEXT NOT NULL, description TEXT NOT NULL, options TEXT NOT NULL, submit_options TEXT NOT NULL,
  line_end TEXT NOT NULL, view TEXT NOT NULL, updated INTEGER NOT NULL, accessed INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS depots(name TEXT PRIMARY KEY, type TEXT NOT NULL, map TEXT NOT NULL,
  description TEXT NOT NULL, created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS changes(change INTEGER PRIMARY KEY, client TEXT NOT NULL, user TEXT NOT NULL,
  status TEXT NOT NULL, description TEXT NOT NULL, time INTEGER NOT NULL, type TEXT NOT NULL DEFAULT 'public');
CREATE INDEX IF NOT EXISTS changes_by_owner ON changes(status, user, client);
CREATE TABLE IF NOT EXISTS revisions(depot_file TEXT NOT NULL, rev INTEGER NOT NULL, change INTEGER NOT NULL,
  action TEXT NOT NULL, type TEXT NOT NULL, digest TEXT NOT NULL, size INTEGER NOT NULL, time INTEGER NOT NULL,
  PRIMARY KEY(depot_file, rev));
CREATE INDEX IF NOT EXISTS revisions_by_change ON revisions(change);
CREATE TABLE IF NOT EXISTS heads(depot_file TEXT PRIMARY KEY, rev INTEGER NOT NULL, change INTEGER NOT NULL,
  action TEXT NOT NULL, type TEXT NOT NULL, digest TEXT NOT NULL, size INTEGER NOT NULL, time INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS have(client TEXT NOT NULL, depot_file TEXT NOT NULL, rev INTEGER NOT NULL,
  PRIMARY KEY(client, depot_file));
CREATE TABLE IF NOT EXISTS opened(client TEXT NOT NULL, depot_file TEXT NOT NULL, user TEXT NOT NULL,
  action TEXT NOT NULL, change INTEGER NOT NULL, type TEXT NOT NULL, base_rev INTEGER NOT NULL,
  locked INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(client, depot_file));
CREATE INDEX IF NOT EXISTS opened_by_file ON opened(depot_file);
CREATE INDEX IF NOT EXISTS opened_by_change ON opened(change);
CREATE TABLE IF NOT EXISTS resolves(client TEXT NOT NULL, depot_file TEXT NOT NULL, base_rev INTEGER NOT NULL,
  their_rev INTEGER NOT NULL, PRIMARY KEY(client, depot_file));
CREATE TABLE IF NOT EXISTS shelved(change INTEGER NOT NULL, depot_file TEXT NOT NULL, action TEXT NOT NULL,
  type TEXT NOT NULL, digest TEXT NOT NULL, size INTEGER NOT NULL, base_rev INTEGER NOT NULL,
  PRIMARY KEY(change, depot_file));
CREATE TABLE IF NOT EXISTS group_members(grp TEXT NOT NULL, name TEXT NOT NULL, kind TEXT NOT NULL,
  PRIMARY KEY(grp, name, kind));
CREATE TABLE IF NOT EXISTS groups(name TEXT PRIMARY KEY);
CREATE TABLE IF NOT EXISTS group_settings(grp TEXT NOT NULL, field TEXT NOT NULL, value TEXT NOT NULL,
  PRIMARY KEY(grp, field));
)sql");
}

}  // namespace standin
