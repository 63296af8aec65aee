// Spec forms ("Field:\tvalue", or "Field:" followed by tab-indented lines), as the
// "-o" commands print them and the "-i" commands read them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace standin {

struct FormField {
  std::string name;
  std::vector<std::string> lines;
  bool block = false;  // printed on lines of their own below the name
};

class Form {
 public:
  void add(std::string name, std::string value);
  void add_block(std::string name, std::vector<std::string> lines);
  // A field's lines joined with line feeds; empty when absent.
  std::string value(std::string_view name) const;
  const std::vector<std::string>* lines(std::string_view name) const;
  bool has(std::string_view name) const { return lines(name) != nullptr; }
  const std::vector<FormField>& fields() const { return fields_; }

 private:
  std::vector<FormField> fields_;
};

Form parse_form(std::string_view text);
std::string format_form(std::string_view header, const Form& form);
// Splits a description into lines, CRLF and CR taken as line ends.
std::vector<std::string> text_lines(std::string_view text);

}  // namespace standin
