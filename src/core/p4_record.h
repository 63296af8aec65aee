#pragma once
// One record of p4's tagged JSON output ("-ztag" "-Mj"): a flat JSON object passed through
// unchanged. Written back with its keys in ascending byte order.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/decoded_texts.h"

namespace keep {

class P4Record {
 public:
  // The record of one output line, or nothing when the line is not a JSON object.
  static std::optional<P4Record> parse(std::string_view line);
  // The same for a line inside `output`, which the record then refers to instead of copying it.
  // The line's bytes may be rearranged in place into the form the record is written back in.
  static std::optional<P4Record> parse_in_place(const std::shared_ptr<std::string>& output,
                                                std::string_view line);

  bool has(std::string_view key) const;
  // The field's value when it is a JSON string; null otherwise (absent or another kind).
  const std::string* text(std::string_view key) const;
  // The field's value when it is an integer.
  std::optional<long long> integer(std::string_view key) const;

  // Appends the record as one JSON object, keys in ascending byte order.
  void append_json(std::string& out) const;
  std::string to_json() const;

 private:
  enum class Kind : std::uint8_t { text, integer, other };

  // A field as written back: `"key":value` at `segment` bytes into the record's text, the key
  // and any text without escapes unless they need some.
  struct Field {
    std::uint32_t segment;
    std::uint32_t key_length;
    std::uint32_t value_length;
    Kind kind;
    bool value_escaped;
  };

  std::string_view key_of(const Field& field) const {
    return {base_ + field.segment + 1, field.key_length};
  }
  std::string_view value_of(const Field& field) const {
    return {base_ + field.segment + field.key_length + (field.kind == Kind::text ? 4 : 3),
            field.value_length};
  }
  const Field* find(std::string_view key) const;
  // Writes the JSON object at `at`, which has room for json_size_ bytes; gives its end.
  char* write_json(char* at) const;

  friend std::string records_to_json(const std::vector<P4Record>& records);

  // What keeps the record's JSON text alive: the run's whole output, whose line was rearranged
  // into that text, or the record's own text when the line had spacing, escapes or repeats.
  std::shared_ptr<const std::string> source_;
  const char* base_ = nullptr;  // the record's JSON text, json_size_ bytes inside `source_`
  std::vector<Field> fields_;   // in key order, each key once
  DecodedTexts texts_;          // one slot per field
  std::size_t json_size_ = 2;
  bool has_escaped_key_ = false;  // then keys as written differ from the keys themselves
};

// A JSON list of records.
std::string records_to_json(const std::vector<P4Record>& records);

}  // namespace keep
