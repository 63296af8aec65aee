#include "core/p4_record.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>

#include "core/json_text.h"
#include "core/parallel_pieces.h"
#include "core/string_to_overwrite.h"
#include "core/text_decoding.h"

namespace keep {

namespace {

constexpr std::size_t small_record_fields = 32;
// Pieces of a list's text smaller than this are written faster than a thread starts.
constexpr std::size_t min_answer_piece_size = std::size_t{1} << 20;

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
    case '"':
      plain = '"';
      break;
    case '\\':
      plain = '\\';
      break;
    case '/':
      plain = '/';
      break;
    case 'b':
      plain = '\b';
      break;
    case 'f':
      plain = '\f';
      break;
    case 'n':
      plain = '\n';
      break;
    case 'r':
      plain = '\r';
      break;
    case 't':
      plain = '\t';
      break;
    case 'u': {
      char32_t code_point = 0;
      if (!read_unicode_escape(text, at, code_point)) return false;
      if (decoded) append_utf8(*decoded, code_point);
      return true;
    }
    default:
      return false;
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
      case '{':
        return depth < max_depth && read_container(depth, '}', true);
      case '[':
        return depth < max_depth && read_container(depth, ']', false);
      case 't':
        return take_word("true");
      case 'f':
        return take_word("false");
      case 'n':
        return take_word("null");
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
std::string written_content(std::string_view content, bool escaped) {
  if (!escaped) return std::string(content);
  const std::string quoted = json_string(unescape(content));
  return quoted.substr(1, quoted.size() - 2);
}

// Byte order, compared inline: keys are short and most differ in their first byte.
bool key_less(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
  }
  return a.size() < b.size();
}

bool written_standard_way(const FieldSpan& span) {
  const std::size_t quotes = span.value_is_text ? 2 : 0;
  return !span.key_escaped && !span.value_escaped &&
         span.source.size() == span.key.size() + 3 + span.value.size() + quotes;
}

}  // namespace

std::optional<P4Record> P4Record::parse(std::string_view line) {
  const auto copy = std::make_shared<std::string>(line);
  return parse_in_place(copy, *copy);
}

std::optional<P4Record> P4Record::parse_in_place(const std::shared_ptr<std::string>& output,
                                                 std::string_view line) {
  // Reused buffers: a record allocates only its field list.
  thread_local std::vector<FieldSpan> spans;
  thread_local std::deque<std::string> decoded_keys;
  thread_local std::string written;
  spans.clear();
  decoded_keys.clear();
  if (!RecordScanner(line).read_object(spans)) return std::nullopt;

  for (FieldSpan& span : spans) {
    span.decoded_key = span.key_escaped ? decoded_keys.emplace_back(unescape(span.key)) : span.key;
  }
  // Stable: the order of equal keys must stay, so that the last of them wins below. Most records
  // have a handful of fields, where an insertion sort is quickest; any number stays n log n.
  const auto in_key_order = [](const FieldSpan& a, const FieldSpan& b) {
    return key_less(a.decoded_key, b.decoded_key);
  };
  if (spans.size() <= small_record_fields) {
    for (std::size_t i = 1; i < spans.size(); ++i) {
      const FieldSpan moving = spans[i];
      std::size_t j = i;
      for (; j > 0 && in_key_order(moving, spans[j - 1]); --j) spans[j] = spans[j - 1];
      spans[j] = moving;
    }
  } else {
    std::stable_sort(spans.begin(), spans.end(), in_key_order);
  }
  // The last of repeated keys wins, as in a JSON document.
  std::size_t kept = 0;
  bool all_standard = true;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    if (i + 1 < spans.size() && spans[i + 1].decoded_key == spans[i].decoded_key) continue;
    spans[kept] = spans[i];
    all_standard = all_standard && written_standard_way(spans[kept]);
    ++kept;
  }
  spans.resize(kept);

  // The record as written back: {"key":value,...} with keys in order and no spacing.
  P4Record record;
  record.fields_.resize(kept);
  written.assign(1, '{');
  for (std::size_t i = 0; i < kept; ++i) {
    const FieldSpan& span = spans[i];
    Field& field = record.fields_[i];
    field.kind = span.value_is_text      ? Kind::text
                 : span.value_is_integer ? Kind::integer
                                         : Kind::other;
    if (i > 0) written += ',';
    field.segment = static_cast<std::uint32_t>(written.size());
    if (all_standard) {
      field.key_length = static_cast<std::uint32_t>(span.key.size());
      field.value_length = static_cast<std::uint32_t>(span.value.size());
      field.value_escaped = false;
      written += span.source;
      continue;
    }
    const std::string key = written_content(span.key, span.key_escaped);
    const std::string value = span.value_is_text ? written_content(span.value, span.value_escaped)
                                                 : std::string(span.value);
    record.has_escaped_key_ |= key.find('\\') != std::string::npos;
    field.key_length = static_cast<std::uint32_t>(key.size());
    field.value_length = static_cast<std::uint32_t>(value.size());
    field.value_escaped = span.value_is_text && value.find('\\') != std::string::npos;
    written += '"' + key + (span.value_is_text ? "\":\"" + value + '"' : "\":" + value);
  }
  written += '}';
  record.json_size_ = written.size();

  if (written.size() == line.size()) {
    // The usual case: the same bytes in another order, so the line itself takes them.
    char* line_start = output->data() + (line.data() - output->data());
    std::memcpy(line_start, written.data(), written.size());
    record.base_ = line_start;
    record.source_ = output;
  } else {
    record.source_ = std::make_shared<const std::string>(written);
    record.base_ = record.source_->data();
  }
  return record;
}

const P4Record::Field* P4Record::find(std::string_view key) const {
  if (has_escaped_key_) {
    for (const Field& field : fields_) {
      if (unescape(key_of(field)) == key) return &field;
    }
    return nullptr;
  }
  // Keys as written are the keys themselves, in ascending order.
  const auto found = std::lower_bound(
      fields_.begin(), fields_.end(), key,
      [this](const Field& field, std::string_view k) { return key_of(field) < k; });
  return found != fields_.end() && key_of(*found) == key ? &*found : nullptr;
}

bool P4Record::has(std::string_view key) const { return find(key) != nullptr; }

const std::string* P4Record::text(std::string_view key) const {
  const Field* field = find(key);
  if (!field || field->kind != Kind::text) return nullptr;
  const std::string_view content = value_of(*field);
  return &texts_.get(static_cast<std::size_t>(field - fields_.data()), fields_.size(), [&] {
    return field->value_escaped ? unescape(content) : std::string(content);
  });
}

std::optional<long long> P4Record::integer(std::string_view key) const {
  const Field* field = find(key);
  if (!field || field->kind != Kind::integer) return std::nullopt;
  const std::string_view digits = value_of(*field);
  long long value = 0;
  const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || stop != digits.data() + digits.size()) return std::nullopt;
  return value;
}

char* P4Record::write_json(char* at) const {
  std::memcpy(at, base_, json_size_);
  return at + json_size_;
}

void P4Record::append_json(std::string& out) const {
  const std::size_t start = out.size();
  out.resize(start + json_size_);
  write_json(out.data() + start);
}

std::string P4Record::to_json() const {
  std::string out;
  append_json(out);
  return out;
}

std::string records_to_json(const std::vector<P4Record>& records) {
  std::size_t size = records.empty() ? 2 : records.size() + 1;
  for (const P4Record& record : records) size += record.json_size_;
  std::string out = string_to_overwrite(size);
  out.front() = '[';
  out.back() = ']';
  // A large list is written in pieces at once, each a run of whole records with the comma before
  // each of them but the list's first, ending where its share of the bytes ends.
  const std::size_t pieces = piece_count(size, min_answer_piece_size);
  std::vector<std::size_t> first_record{0};
  std::vector<std::size_t> start{1};
  std::size_t written = 1;
  for (std::size_t i = 0; i < records.size() && first_record.size() < pieces; ++i) {
    written += records[i].json_size_ + (i > 0 ? 1 : 0);
    if (written >= size / pieces * first_record.size()) {
      first_record.push_back(i + 1);
      start.push_back(written);
    }
  }
  first_record.push_back(records.size());
  run_pieces(start.size(), [&](std::size_t piece) {
    char* at = out.data() + start[piece];
    for (std::size_t i = first_record[piece]; i < first_record[piece + 1]; ++i) {
      if (i > 0) *at++ = ',';
      at = records[i].write_json(at);
    }
  });
  return out;
}

}  // namespace keep
