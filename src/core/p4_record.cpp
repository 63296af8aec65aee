#include "core/p4_record.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>

#include "core/json_text.h"
#include "core/text_decoding.h"

namespace keep {

namespace {

// One field as found in the line: a text's content between its quotes, any other value as its
// JSON text.
struct FieldSpan {
  std::string_view source;  // the field as it stands in the line, key to end of value
  std::string_view key;
  std::string_view decoded_key;
  std::string_view value;
  bool key_escaped;
  bool value_escaped;
  bool value_is_text;
  bool value_is_integer;
};

bool hex_digit(char c, char32_t& value) {
  if (c >= '0' && c <= '9') {
    value = (value << 4) | static_cast<char32_t>(c - '0');
  } else if (c >= 'a' && c <= 'f') {
    value = (value << 4) | static_cast<char32_t>(c - 'a' + 10);
  } else if (c >= 'A' && c <= 'F') {
    value = (value << 4) | static_cast<char32_t>(c - 'A' + 10);
  } else {
    return false;
  }
  return true;
}

// Four hex digits at `at`.
bool read_hex4(std::string_view text, std::size_t& at, char32_t& unit) {
  if (at + 4 > text.size()) return false;
  unit = 0;
  for (int i = 0; i < 4; ++i) {
    if (!hex_digit(text[at++], unit)) return false;
  }
  return true;
}

// After "\u" at `at`: one code point, a surrogate pair counting as one; a lone surrogate is
// invalid.
bool read_unicode_escape(std::string_view text, std::size_t& at, char32_t& code_point) {
  if (!read_hex4(text, at, code_point)) return false;
  if (code_point >= 0xDC00 && code_point <= 0xDFFF) return false;
  if (code_point < 0xD800 || code_point > 0xDBFF) return true;
  char32_t trail = 0;
  if (text.substr(at, 2) != "\\u") return false;
  at += 2;
  if (!read_hex4(text, at, trail) || trail < 0xDC00 || trail > 0xDFFF) return false;
  code_point = 0x10000 + ((code_point - 0xD800) << 10) + (trail - 0xDC00);
  return true;
}

// Reads the escape after a backslash at `at`; its text goes to `decoded` unless that is null.
bool read_escape(std::string_view text, std::size_t& at, std::string* decoded) {
  if (at >= text.size()) return false;
  char plain;
  switch (text[at++]) {
    case '"': plain = '"'; break;
    case '\\': plain = '\\'; break;
    case '/': plain = '/'; break;
    case 'b': plain = '\b'; break;
    case 'f': plain = '\f'; break;
    case 'n': plain = '\n'; break;
    case 'r': plain = '\r'; break;
    case 't': plain = '\t'; break;
    case 'u': {
      char32_t code_point = 0;
      if (!read_unicode_escape(text, at, code_point)) return false;
      if (decoded) append_utf8(*decoded, code_point);
      return true;
    }
    default: return false;
  }
  if (decoded) *decoded += plain;
  return true;
}

// The text of string content that the scanner has already checked.
std::string unescape(std::string_view content) {
  std::string decoded;
  decoded.reserve(content.size());
  std::size_t at = 0;
  while (at < content.size()) {
    const std::size_t backslash = content.find('\\', at);
    decoded.append(content.substr(at, backslash - at));
    if (backslash == std::string_view::npos) break;
    at = backslash + 1;
    read_escape(content, at, &decoded);
  }
  return decoded;
}

}  // namespace

// Checks one flat JSON object and finds its fields without copying anything. Nested values are
// checked and kept as their JSON text.
class RecordScanner {
 public:
  explicit RecordScanner(std::string_view text) : text_(text) {}

  bool read_object(std::vector<FieldSpan>& fields) {
    skip_space();
    if (!take('{')) return false;
    skip_space();
    if (take('}')) return at_end();
    do {
      skip_space();
      FieldSpan field{};
      const std::size_t start = at_;
      if (!read_string(field.key, field.key_escaped)) return false;
      skip_space();
      if (!take(':')) return false;
      skip_space();
      if (!read_field_value(field)) return false;
      field.source = text_.substr(start, at_ - start);
      fields.push_back(field);
      skip_space();
    } while (take(','));
    return take('}') && at_end();
  }

 private:
  // Nested arrays and objects deeper than this are refused rather than risk the stack.
  static constexpr int max_depth = 64;

  bool at_end() {
    skip_space();
    return at_ == text_.size();
  }
  char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  bool take(char expected) {
    if (peek() != expected) return false;
    ++at_;
    return true;
  }
  bool take_word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  void skip_space() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }

  bool read_field_value(FieldSpan& field) {
    if (peek() == '"') {
      field.value_is_text = true;
      return read_string(field.value, field.value_escaped);
    }
    const std::size_t start = at_;
    if (peek() == '-' || (peek() >= '0' && peek() <= '9')) {
      if (!read_number(field.value_is_integer)) return false;
    } else if (!read_value(0)) {
      return false;
    }
    field.value = text_.substr(start, at_ - start);
    return true;
  }

  bool read_value(int depth) {
    switch (peek()) {
      case '"': {
        std::string_view content;
        bool escaped;
        return read_string(content, escaped);
      }
      case '{': return depth < max_depth && read_container(depth, '}', true);
      case '[': return depth < max_depth && read_container(depth, ']', false);
      case 't': return take_word("true");
      case 'f': return take_word("false");
      case 'n': return take_word("null");
      default: {
        bool is_integer = false;
        return read_number(is_integer);
      }
    }
  }

  bool read_container(int depth, char close, bool keyed) {
    ++at_;
    skip_space();
    if (take(close)) return true;
    do {
      skip_space();
      if (keyed) {
        std::string_view key;
        bool escaped;
        if (!read_string(key, escaped)) return false;
        skip_space();
        if (!take(':')) return false;
        skip_space();
      }
      if (!read_value(depth + 1)) return false;
      skip_space();
    } while (take(','));
    return take(close);
  }

  bool read_digits() {
    const std::size_t start = at_;
    while (peek() >= '0' && peek() <= '9') ++at_;
    return at_ > start;
  }

  bool read_number(bool& is_integer) {
    take('-');
    if (take('0')) {
      if (peek() >= '0' && peek() <= '9') return false;
    } else if (!read_digits()) {
      return false;
    }
    is_integer = true;
    if (take('.')) {
      is_integer = false;
      if (!read_digits()) return false;
    }
    if (peek() == 'e' || peek() == 'E') {
      ++at_;
      is_integer = false;
      if (!take('+')) take('-');
      if (!read_digits()) return false;
    }
    return true;
  }

  // A JSON string: its content between the quotes, and whether that holds escapes.
  bool read_string(std::string_view& content, bool& escaped) {
    if (!take('"')) return false;
    const std::size_t start = at_;
    escaped = false;
    while ((at_ = find_json_special(text_, at_)) < text_.size()) {
      const char special = text_[at_++];
      if (special == '"') {
        content = text_.substr(start, at_ - 1 - start);
        return true;
      }
      if (special != '\\' || !read_escape(text_, at_, nullptr)) return false;
      escaped = true;
    }
    return false;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

namespace {

// JSON string content (no quotes) as written back: as read when it held no escapes, otherwise
// the decoded text escaped again the one standard way.
std::string_view written_content(std::string_view content, bool escaped,
                                 std::deque<std::string>& storage) {
  if (!escaped) return content;
  const std::string quoted = json_string(unescape(content));
  return storage.emplace_back(quoted.substr(1, quoted.size() - 2));
}

char* put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

}  // namespace

std::optional<P4Record> P4Record::parse(std::string_view line) {
  // Reused buffers: a record allocates only its JSON text and its field list.
  thread_local std::vector<FieldSpan> spans;
  thread_local std::deque<std::string> storage;
  spans.clear();
  storage.clear();
  if (!RecordScanner(line).read_object(spans)) return std::nullopt;

  // Keys are ordered by their decoded text.
  for (FieldSpan& span : spans) {
    if (span.key_escaped) {
      span.decoded_key = storage.emplace_back(unescape(span.key));
    } else {
      span.decoded_key = span.key;
    }
  }
  // Insertion sort: records have a handful of fields, and the order of equal keys must stay.
  for (std::size_t i = 1; i < spans.size(); ++i) {
    const FieldSpan moving = spans[i];
    std::size_t j = i;
    for (; j > 0 && moving.decoded_key < spans[j - 1].decoded_key; --j) spans[j] = spans[j - 1];
    spans[j] = moving;
  }
  // The last of repeated keys wins, as in a JSON document.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    if (i + 1 < spans.size() && spans[i + 1].decoded_key == spans[i].decoded_key) continue;
    FieldSpan& span = spans[kept++] = spans[i];
    span.key = written_content(span.key, span.key_escaped, storage);
    if (span.value_is_text) span.value = written_content(span.value, span.value_escaped, storage);
  }
  spans.resize(kept);

  std::size_t size = 2 + (kept > 0 ? kept - 1 : 0);
  for (const FieldSpan& span : spans) {
    size += span.key.size() + 3 + span.value.size() + (span.value_is_text ? 2 : 0);
  }
  P4Record record;
  record.json_.resize(size);
  record.fields_.resize(kept);
  char* const start = record.json_.data();
  char* at = start;
  *at++ = '{';
  for (std::size_t i = 0; i < kept; ++i) {
    const FieldSpan& span = spans[i];
    Field& field = record.fields_[i];
    if (i > 0) *at++ = ',';
    const std::size_t quotes = span.value_is_text ? 2 : 0;
    field.key_offset = static_cast<std::uint32_t>(at + 1 - start);
    field.key_length = static_cast<std::uint32_t>(span.key.size());
    field.value_offset = static_cast<std::uint32_t>(field.key_offset + span.key.size() + 2 + quotes / 2);
    field.value_length = static_cast<std::uint32_t>(span.value.size());
    if (span.source.size() == span.key.size() + 3 + span.value.size() + quotes) {
      at = put(at, span.source);  // already written the standard way: one copy
    } else {
      *at++ = '"';
      at = put(at, span.key);
      at = put(at, span.value_is_text ? "\":\"" : "\":");
      at = put(at, span.value);
      if (span.value_is_text) *at++ = '"';
    }
    field.kind = span.value_is_text      ? Kind::text
                 : span.value_is_integer ? Kind::integer
                                         : Kind::other;
    record.has_escaped_key_ |= span.key.find('\\') != std::string_view::npos;
    field.value_escaped = span.value_is_text && span.value.find('\\') != std::string_view::npos;
  }
  *at = '}';
  return record;
}

const std::string& P4Record::TextCache::get(std::string_view json_content, bool escaped) const {
  if (const std::string* made = text_.load(std::memory_order_acquire)) return *made;
  auto* made = new std::string(escaped ? unescape(json_content) : std::string(json_content));
  std::string* expected = nullptr;
  if (!text_.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
    delete made;  // another reader was first
    return *expected;
  }
  return *made;
}

const P4Record::Field* P4Record::find(std::string_view key) const {
  if (has_escaped_key_) {
    for (const Field& field : fields_) {
      if (unescape(view(field.key_offset, field.key_length)) == key) return &field;
    }
    return nullptr;
  }
  // Keys as written are the keys themselves, in ascending order.
  const auto found = std::lower_bound(
      fields_.begin(), fields_.end(), key,
      [this](const Field& field, std::string_view k) { return view(field.key_offset, field.key_length) < k; });
  return found != fields_.end() && view(found->key_offset, found->key_length) == key ? &*found : nullptr;
}

bool P4Record::has(std::string_view key) const { return find(key) != nullptr; }

const std::string* P4Record::text(std::string_view key) const {
  const Field* field = find(key);
  if (!field || field->kind != Kind::text) return nullptr;
  return &field->text.get(view(field->value_offset, field->value_length), field->value_escaped);
}

std::optional<long long> P4Record::integer(std::string_view key) const {
  const Field* field = find(key);
  if (!field || field->kind != Kind::integer) return std::nullopt;
  const std::string_view digits = view(field->value_offset, field->value_length);
  long long value = 0;
  const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || stop != digits.data() + digits.size()) return std::nullopt;
  return value;
}

void P4Record::append_json(std::string& out) const { out += json_; }

std::string P4Record::to_json() const { return json_; }

std::string records_to_json(const std::vector<P4Record>& records) {
  std::size_t size = records.empty() ? 2 : records.size() + 1;
  for (const P4Record& record : records) size += record.json_.size();
  std::string out;
  out.reserve(size);
  out += '[';
  for (const P4Record& record : records) {
    if (&record != &records.front()) out += ',';
    out += record.json_;
  }
  out += ']';
  return out;
}

}  // namespace keep
