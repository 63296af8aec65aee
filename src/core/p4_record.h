#pragma once
// One record of p4's tagged JSON output ("-ztag" "-Mj"): a flat JSON object passed through
// unchanged. Written back with its keys in ascending byte order.

#include <atomic>
#include <cstdint>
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
  enum class Kind : std::uint8_t { text, integer, other };

  // A text's decoded value, made on first request. Safe when several threads read one record.
  class TextCache {
   public:
    TextCache() = default;
    TextCache(const TextCache&) {}
    TextCache(TextCache&& other) noexcept : text_(other.text_.exchange(nullptr)) {}
    TextCache& operator=(const TextCache&) {
      delete text_.exchange(nullptr);
      return *this;
    }
    TextCache& operator=(TextCache&& other) noexcept {
      delete text_.exchange(other.text_.exchange(nullptr));
      return *this;
    }
    ~TextCache() { delete text_.load(); }
    const std::string& get(std::string_view json_content, bool escaped) const;

   private:
    mutable std::atomic<std::string*> text_{nullptr};
  };

  // Where a field lies in `json_`: its key and its value as JSON text (a text without quotes).
  struct Field {
    std::uint32_t key_offset;
    std::uint32_t key_length;
    std::uint32_t value_offset;
    std::uint32_t value_length;
    Kind kind;
    bool value_escaped;
    TextCache text;
  };

  std::string_view view(std::uint32_t offset, std::uint32_t length) const {
    return std::string_view(json_).substr(offset, length);
  }
  const Field* find(std::string_view key) const;

  friend std::string records_to_json(const std::vector<P4Record>& records);

  // The whole record as written back: one JSON object, keys in ascending byte order.
  std::string json_;
  std::vector<Field> fields_;  // in key order, each key once
  bool has_escaped_key_ = false;  // then keys as written differ from the keys themselves
};

// A JSON list of records.
std::string records_to_json(const std::vector<P4Record>& records);

}  // namespace keep
