// The server's metadata in SQLite: a thin wrapper (connection, statements,
// transactions) and the schema. One connection per client connection.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace standin {

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, std::int64_t number);
  Statement& bind(int index, int number) { return bind(index, static_cast<std::int64_t>(number)); }
  Statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
  // True while there is a row to read.
  bool step();
  // Runs to completion (statements without rows).
  void run();
  void reset();

  std::string text(int column) const;
  std::int64_t number(int column) const;
  bool is_null(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

class Store {
 public:
  explicit Store(const std::string& path);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  void exec(std::string_view sql);
  Statement prepare(std::string_view sql) { return Statement(db_, sql); }
  std::int64_t last_insert_id() const;
  // Next value of a named counter (change numbers).
  std::int64_t next_counter(std::string_view name);
  std::optional<std::string> single_text(std::string_view sql, std::string_view argument);

 private:
  sqlite3* db_ = nullptr;
};

// Runs one command's work as one transaction; rolled back unless committed.
class Transaction {
 public:
  Transaction(Store& store, bool writes);
  ~Transaction();
  void commit();

 private:
  Store& store_;
  bool open_ = true;
};

// Creates the tables on first use.
void create_schema(Store& store);

}  // namespace standin
