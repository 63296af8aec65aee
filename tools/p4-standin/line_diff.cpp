/*
 * Compares texts line by line and builds unified diff hunks and a three-way merge on that
 * comparison. Both rest on common_lines, which pairs equal lines of two sequences in rising order,
 * so whatever lies between two pairs was removed or inserted. For a merge, side_edits turns the
 * pairs of each side into edits placed on base line indexes, which lets both sides be walked
 * together. No state is kept between calls.
 */
#include "line_diff.h"

#include <algorithm>
#include <cstdint>

namespace standin {

namespace {

// Above this many cells the comparison treats the texts as wholly different.
constexpr std::size_t max_table = 40'000'000;

// For each base line: kept or not, and the lines a side inserted before it (index n: at the end).
struct SideEdits {
  std::vector<bool> kept;
  std::vector<std::vector<std::string>> inserted;
};

// Side lines that match nothing are stored at the next common base line. With base A B C and side
// A X C the pairs are (0,0) and (2,2), so B is not kept and X lands in inserted[2].
SideEdits side_edits(const std::vector<std::string>& base, const std::vector<std::string>& side) {
  SideEdits edits{std::vector<bool>(base.size(), false),
                  std::vector<std::vector<std::string>>(base.size() + 1)};
  std::size_t next_side = 0;
  for (auto [b, s] : common_lines(base, side)) {
    edits.kept[b] = true;
    for (; next_side < s; ++next_side) edits.inserted[b].push_back(side[next_side]);
    next_side = s + 1;
  }
  for (; next_side < side.size(); ++next_side) edits.inserted[base.size()].push_back(side[next_side]);
  return edits;
}

}  // namespace

// A final line feed adds no empty line, but one in the middle does: "a\n\nb\n" gives "a", "" and
// "b". Empty text gives no lines.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

std::vector<std::pair<std::size_t, std::size_t>> common_lines(const std::vector<std::string>& a,
                                                              const std::vector<std::string>& b) {
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  std::size_t lead = 0;
  while (lead < a.size() && lead < b.size() && a[lead] == b[lead]) pairs.emplace_back(lead, lead), ++lead;
  std::size_t n = a.size() - lead, m = b.size() - lead;
  // Past the size limit just the equal leading lines are paired, so callers see the rest as
  // removed and inserted.
  if (n == 0 || m == 0 || (n + 1) * (m + 1) > max_table) return pairs;
  // Cell (i, j) holds the length of the longest common subsequence of the two remainders from i
  // and j. The extra row and column stay zero as the end case, and filling runs backwards because
  // a cell needs its higher neighbours.
  std::vector<std::uint32_t> length((n + 1) * (m + 1), 0);
  auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return length[i * (m + 1) + j]; };
  for (std::size_t i = n; i-- > 0;)
    for (std::size_t j = m; j-- > 0;)
      at(i, j) = a[lead + i] == b[lead + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
  for (std::size_t i = 0, j = 0; i < n && j < m;) {
    if (a[lead + i] == b[lead + j]) {
      pairs.emplace_back(lead + i, lead + j);
      ++i, ++j;
    } else if (at(i + 1, j) >= at(i, j + 1)) {
      ++i;
    } else {
      ++j;
    }
  }
  return pairs;
}

std::string unified_hunks(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  constexpr std::size_t context = 3;
  // Edit script: ' ' keep, '-' remove, '+' insert, with the line indexes.
  struct Step {
    char kind;
    std::size_t a_index, b_index;
  };
  std::vector<Step> steps;
  std::size_t i = 0, j = 0;
  auto pairs = common_lines(a, b);
  // This end pair makes the loop flush edits after the last common line; the bounds test below
  // keeps it from becoming a step itself.
  pairs.emplace_back(a.size(), b.size());
  for (auto [pa, pb] : pairs) {
    for (; i < pa; ++i) steps.push_back({'-', i, j});
    for (; j < pb; ++j) steps.push_back({'+', i, j});
    if (pa < a.size()) steps.push_back({' ', i++, j++});
  }
  std::vector<std::size_t> changes;
  for (std::size_t k = 0; k < steps.size(); ++k)
    if (steps[k].kind != ' ') changes.push_back(k);
  std::string text;
  for (std::size_t c = 0; c < changes.size();) {
    // Changes up to 7 steps apart share a hunk: at steps 10 and 17 the six kept lines between them
    // are exactly both contexts.
    std::size_t last = c;
    while (last + 1 < changes.size() && changes[last + 1] - changes[last] <= 2 * context + 1) ++last;
    std::size_t begin = changes[c] >= context ? changes[c] - context : 0;
    std::size_t end = std::min(steps.size(), changes[last] + context + 1);
    std::size_t a_start = steps[begin].a_index, b_start = steps[begin].b_index;
    std::size_t a_count = 0, b_count = 0;
    std::string body;
    for (std::size_t k = begin; k < end; ++k) {
      const auto& step = steps[k];
      if (step.kind != '+') ++a_count;
      if (step.kind != '-') ++b_count;
      body += step.kind;
      body += (step.kind == '+' ? b[step.b_index] : a[step.a_index]) + "\n";
    }
    // Starts are counted from 1, but an empty range names the line before it: two lines added to
    // an empty text give "-0,0 +1,2".
    text += "@@ -" + std::to_string(a_count ? a_start + 1 : a_start) + "," +
            std::to_string(a_count) + " +" + std::to_string(b_count ? b_start + 1 : b_start) +
            "," + std::to_string(b_count) + " @@\n" + body;
    c = last + 1;
  }
  return text;
}

Merge merge_three_way(const std::vector<std::string>& base, const std::vector<std::string>& yours,
                      const std::vector<std::string>& theirs) {
  auto mine = side_edits(base, yours);
  auto other = side_edits(base, theirs);
  Merge merge;
  for (std::size_t i = 0; i <= base.size(); ++i) {
    const auto& a = mine.inserted[i];
    const auto& b = other.inserted[i];
    if (!a.empty() && !b.empty() && a != b) ++merge.conflicts;
    else if (!a.empty() && a == b) ++merge.both;
    else if (!a.empty()) ++merge.yours;
    else if (!b.empty()) ++merge.theirs;
    // On a conflict the lines from yours are taken, and the counter is the sole trace of it in the
    // result.
    const auto& chosen = a.empty() ? b : a;
    merge.lines.insert(merge.lines.end(), chosen.begin(), chosen.end());
    // The last index stands for the place after the final base line, so it has insertions but no
    // kept entry.
    if (i == base.size()) break;
    bool kept_mine = mine.kept[i], kept_other = other.kept[i];
    if (kept_mine && kept_other) merge.lines.push_back(base[i]);
    else if (!kept_mine && !kept_other && a.empty() && b.empty()) ++merge.both;
    else if (!kept_mine && a.empty()) ++merge.yours;
    else if (!kept_other && b.empty()) ++merge.theirs;
  }
  return merge;
}

}  // namespace standin
