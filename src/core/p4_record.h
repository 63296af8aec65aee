#pragma once
// One record of p4's tagged JSON output ("-ztag" "-Mj"): a flat JSON object passed through
// unchanged. Written back with its keys in ascending byte order.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keep {

class P4Record {
 public:
  // The record of one output line, or nothing when the line is not a JSON object.
  static std::optional<P4Record> parse(std::string_view line);

  bool has(std::string_view key) const;
  // The field's value when it is a JSON string; null otherwise (absent or another kind).
  const std::string* text(std::string_view key) const;
  // The field's value when it is an integer.
  std::optional<long long> integer(std::string_view key) const;

  // Appends the record as one JSON object, keys in ascending byte order.
  void append_json(std::string& out) const;
  std::string to_json() const;

 private:
  friend class RecordScanner;
  friend std::string records_to_json(const std::vector<P4Record>& records);

  enum class Kind { text, integer, other };
  struct Field {
    std::string key;
    std::string value;  // a text decoded; any other value exactly as JSON text
    Kind kind;
  };
  const Field* find(std::string_view key) const;

  std::vector<Field> fields_;  // sorted by key, each key once
};

// A JSON list of records.
std::string records_to_json(const std::vector<P4Record>& records);

}  // namespace keep
