#include "core/p4_record.h"

#include <algorithm>
#include <charconv>

#include "core/json_text.h"
#include "core/text_decoding.h"

namespace keep {

// Reads one flat JSON object. Values other than texts are validated and kept as their JSON text,
// so a record costs little more than copying its line.
class RecordScanner {
 public:
  explicit RecordScanner(std::string_view text) : text_(text) {}

  bool read_object(std::vector<P4Record::Field>& fields) {
    skip_space();
    if (!take('{')) return false;
    skip_space();
    if (take('}')) return at_end();
    do {
      skip_space();
      P4Record::Field field;
      if (!read_string(&field.key)) return false;
      skip_space();
      if (!take(':')) return false;
      skip_space();
      if (!read_field_value(field)) return false;
      fields.push_back(std::move(field));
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

  bool read_field_value(P4Record::Field& field) {
    if (peek() == '"') {
      field.kind = P4Record::Kind::text;
      return read_string(&field.value);
    }
    const std::size_t start = at_;
    bool is_integer = false;
    if (peek() == '-' || (peek() >= '0' && peek() <= '9')) {
      if (!read_number(is_integer)) return false;
    } else if (!read_value(0)) {
      return false;
    }
    field.kind = is_integer ? P4Record::Kind::integer : P4Record::Kind::other;
    field.value.assign(text_.substr(start, at_ - start));
    return true;
  }

  bool read_value(int depth) {
    switch (peek()) {
      case '"':
        return read_string(nullptr);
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
        if (!read_string(nullptr)) return false;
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

  bool read_hex4(char32_t& unit) {
    if (at_ + 4 > text_.size()) return false;
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      unit <<= 4;
      if (c >= '0' && c <= '9') {
        unit |= static_cast<char32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        unit |= static_cast<char32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        unit |= static_cast<char32_t>(c - 'A' + 10);
      } else {
        return false;
      }
    }
    return true;
  }

  // After "\u": one code point, a surrogate pair counting as one; a lone surrogate is invalid.
  bool read_unicode_escape(char32_t& code_point) {
    if (!read_hex4(code_point)) return false;
    if (code_point >= 0xDC00 && code_point <= 0xDFFF) return false;
    if (code_point < 0xD800 || code_point > 0xDBFF) return true;
    char32_t trail = 0;
    if (!take('\\') || !take('u') || !read_hex4(trail) || trail < 0xDC00 || trail > 0xDFFF) {
      return false;
    }
    code_point = 0x10000 + ((code_point - 0xD800) << 10) + (trail - 0xDC00);
    return true;
  }

  bool read_escape(std::string* decoded) {
    const char kind = peek();
    ++at_;
    char plain;
    switch (kind) {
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
        if (!read_unicode_escape(code_point)) return false;
        if (decoded) append_utf8(*decoded, code_point);
        return true;
      }
      default:
        return false;
    }
    if (decoded) *decoded += plain;
    return true;
  }

  // A JSON string; its decoded text goes to `decoded` unless that is null.
  bool read_string(std::string* decoded) {
    if (!take('"')) return false;
    std::size_t run_start = at_;
    while (at_ < text_.size()) {
      const auto byte = static_cast<unsigned char>(text_[at_]);
      if (byte != '"' && byte != '\\' && byte >= 0x20) {
        ++at_;
        continue;
      }
      if (decoded) decoded->append(text_.substr(run_start, at_ - run_start));
      if (byte < 0x20) return false;
      ++at_;
      if (byte == '"') return true;
      if (!read_escape(decoded)) return false;
      run_start = at_;
    }
    return false;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

std::optional<P4Record> P4Record::parse(std::string_view line) {
  // Parsing goes through one reused buffer so that each record allocates its field list once.
  thread_local std::vector<Field> scratch;
  scratch.clear();
  if (!RecordScanner(line).read_object(scratch)) return std::nullopt;

  // The last of repeated keys wins, as in a JSON document.
  std::stable_sort(scratch.begin(), scratch.end(),
                   [](const Field& a, const Field& b) { return a.key < b.key; });
  P4Record record;
  record.fields_.reserve(scratch.size());
  for (std::size_t i = 0; i < scratch.size(); ++i) {
    if (i + 1 < scratch.size() && scratch[i + 1].key == scratch[i].key) continue;
    record.fields_.push_back(std::move(scratch[i]));
  }
  return record;
}

const P4Record::Field* P4Record::find(std::string_view key) const {
  const auto found =
      std::lower_bound(fields_.begin(), fields_.end(), key,
                       [](const Field& field, std::string_view k) { return field.key < k; });
  return found != fields_.end() && found->key == key ? &*found : nullptr;
}

bool P4Record::has(std::string_view key) const { return find(key) != nullptr; }

const std::string* P4Record::text(std::string_view key) const {
  const Field* field = find(key);
  return field && field->kind == Kind::text ? &field->value : nullptr;
}

std::optional<long long> P4Record::integer(std::string_view key) const {
  const Field* field = find(key);
  if (!field || field->kind != Kind::integer) return std::nullopt;
  long long value = 0;
  const char* end = field->value.data() + field->value.size();
  const auto [stop, error] = std::from_chars(field->value.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

void P4Record::append_json(std::string& out) const {
  out += '{';
  for (const Field& field : fields_) {
    if (&field != &fields_.front()) out += ',';
    append_json_string(out, field.key);
    out += ':';
    if (field.kind == Kind::text) {
      append_json_string(out, field.value);
    } else {
      out += field.value;
    }
  }
  out += '}';
}

std::string P4Record::to_json() const {
  std::string out;
  append_json(out);
  return out;
}

std::string records_to_json(const std::vector<P4Record>& records) {
  std::string out;
  std::size_t estimate = 2;
  for (const P4Record& record : records) {
    for (const auto& field : record.fields_) estimate += field.key.size() + field.value.size() + 6;
  }
  out.reserve(estimate + records.size());
  out += '[';
  for (const P4Record& record : records) {
    if (&record != &records.front()) out += ',';
    record.append_json(out);
  }
  out += ']';
  return out;
}

}  // namespace keep
