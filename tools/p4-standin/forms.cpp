/*
 * Reads and writes spec forms as an ordered list of fields. Parsing cuts the text into lines,
 * gives each line to a new field or to the latest one, trims trailing blank lines and then fills a
 * Form. Formatting walks the fields in the order they were added and indents block lines the way
 * the parser expects them.
 */
#include "forms.h"

#include <algorithm>

namespace standin {

void Form::add(std::string name, std::string value) {
  fields_.push_back({std::move(name), {std::move(value)}, false});
}

void Form::add_block(std::string name, std::vector<std::string> lines) {
  fields_.push_back({std::move(name), std::move(lines), true});
}

// The first field of that name wins. The pointer leads into the form's own storage, so adding
// another field can make it invalid.
const std::vector<std::string>* Form::lines(std::string_view name) const {
  auto found = std::find_if(fields_.begin(), fields_.end(),
                            [&](const FormField& field) { return field.name == name; });
  return found == fields_.end() ? nullptr : &found->lines;
}

std::string Form::value(std::string_view name) const {
  const auto* found = lines(name);
  if (!found) return {};
  std::string joined;
  for (const auto& line : *found) {
    // Compares addresses to recognise the first line, so an empty first line still gets its line
    // feed.
    if (&line != &found->front()) joined += '\n';
    joined += line;
  }
  return joined;
}

std::vector<std::string> text_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(current));
      current.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += c;
    }
  }
  // Text that ends in a line end yields no extra empty line, but blank lines in the middle are
  // kept.
  if (!current.empty()) lines.push_back(std::move(current));
  return lines;
}

Form parse_form(std::string_view text) {
  Form form;
  std::vector<FormField> fields;
  for (auto& line : text_lines(text)) {
    if (line.starts_with('#')) continue;
    bool indented = !line.empty() && (line.front() == '\t' || line.front() == ' ');
    if (indented) {
      // Only one leading character goes, so deeper indentation within a value survives.
      if (!fields.empty()) fields.back().lines.push_back(line.substr(1));
      continue;
    }
    auto colon = line.find(':');
    if (line.empty() || colon == std::string::npos) {
      // A blank line inside a block value stays part of it; trailing blanks are trimmed below.
      if (line.empty() && !fields.empty() && fields.back().block) fields.back().lines.push_back("");
      continue;
    }
    std::string value = line.substr(colon + 1);
    // When only blanks follow the colon the search gives npos and everything is erased, which
    // marks the field as a block.
    value.erase(0, value.find_first_not_of(" \t"));
    FormField field{line.substr(0, colon), {}, value.empty()};
    if (!value.empty()) field.lines.push_back(value);
    fields.push_back(std::move(field));
  }
  for (auto& field : fields) {
    while (!field.lines.empty() && field.lines.back().empty()) field.lines.pop_back();
    if (field.block)
      form.add_block(field.name, field.lines);
    else
      form.add(field.name, field.lines.empty() ? std::string() : field.lines.front());
  }
  return form;
}

std::string format_form(std::string_view header, const Form& form) {
  std::string text(header);
  for (const auto& field : form.fields()) {
    if (field.block) {
      text += field.name + ":\n";
      for (const auto& line : field.lines) text += "\t" + line + "\n";
    } else {
      text += field.name + ":\t" + (field.lines.empty() ? "" : field.lines.front()) + "\n";
    }
    text += "\n";
  }
  return text;
}

}  // namespace standin
