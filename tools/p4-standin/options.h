// Flags of one command, read the way the server's own option parser reads them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

class Options {
 public:
  // `spec`: a letter alone is a switch; "x:" takes a value (attached or the next
  // argument); "x." takes an optional attached value ("-am", "-du").
  Options(const std::vector<std::string>& args, std::string_view spec);

  bool has(char flag) const { return values_.count(flag) != 0; }
  std::string value(char flag) const;
  const std::vector<std::string>& operands() const { return operands_; }
  // The first argument that is not a known flag, or a flag lacking its value.
  const std::optional<std::string>& invalid() const { return invalid_; }

 private:
  std::map<char, std::string> values_;
  std::vector<std::string> operands_;
  std::optional<std::string> invalid_;
};

}  // namespace standin
