// Line-based comparison for diff, diff2, annotate and the three-way merge of resolve.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace standin {

// Lines without their line feeds; a last line without one counts as a line.
std::vector<std::string> split_lines(const std::string& text);
std::string join_lines(const std::vector<std::string>& lines);

// Index pairs of lines common to both, in order (a longest common subsequence).
std::vector<std::pair<std::size_t, std::size_t>> common_lines(const std::vector<std::string>& a,
                                                              const std::vector<std::string>& b);

// Unified diff hunks ("@@ -a,b +c,d @@" and lines), three lines of context; empty when equal.
std::string unified_hunks(const std::vector<std::string>& a, const std::vector<std::string>& b);

struct Merge {
  std::vector<std::string> lines;
  int yours = 0, theirs = 0, both = 0, conflicts = 0;
};
// Merges the changes each side made to `base`; `conflicts` counts places both changed differently.
Merge merge_three_way(const std::vector<std::string>& base, const std::vector<std::string>& yours,
                      const std::vector<std::string>& theirs);

}  // namespace standin
