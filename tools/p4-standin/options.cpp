/*
 * Splits a command's arguments into flag values and operands by a short spec. Parsing stops at the
 * first argument that isn't a flag, or at a bad flag, which leaves the operands empty; callers
 * test invalid() first.
 */
#include "options.h"

namespace standin {

Options::Options(const std::vector<std::string>& args, std::string_view spec) {
  std::size_t at = 0;
  for (; at < args.size(); ++at) {
    const std::string& arg = args[at];
    // A lone "-" counts as an operand, and flags after the first operand do too.
    if (arg.size() < 2 || arg.front() != '-') break;
    std::size_t where = spec.find(arg[1]);
    if (where == std::string_view::npos || arg[1] == ':' || arg[1] == '.') {
      invalid_ = arg;
      return;
    }
    char kind = where + 1 < spec.size() ? spec[where + 1] : ' ';
    if (kind == ':') {
      // "-c12" and "-c 12" both store "12"; a repeated flag keeps its last value.
      if (arg.size() > 2) {
        values_[arg[1]] = arg.substr(2);
      } else if (at + 1 < args.size()) {
        values_[arg[1]] = args[++at];
      } else {
        invalid_ = arg;
        return;
      }
    } else if (kind == '.') {
      values_[arg[1]] = arg.substr(2);
    } else if (arg.size() == 2) {
      values_[arg[1]] = "";
    } else {
      invalid_ = arg;
      return;
    }
  }
  operands_.assign(args.begin() + static_cast<std::ptrdiff_t>(at), args.end());
}

std::string Options::value(char flag) const {
  auto found = values_.find(flag);
  return found == values_.end() ? std::string() : found->second;
}

}  // namespace standin
