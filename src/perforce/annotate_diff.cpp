#include "perforce/annotate_diff.h"

#include "perforce/run_answers.h"

namespace keep {

namespace {

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string capped_annotation(std::string text) {
  if (text.size() <= annotation_limit) return text;
  std::size_t cut = annotation_limit;
  while (cut > 0 && is_continuation_byte(text[cut])) --cut;
  text.resize(cut);
  text += "\n\u2026 (truncated)";
  return text;
}

CommandResult p4_annotate(const AppState& state, const std::string& spec) {
  return answer_text(state, {"annotate", "-c", "-u", "-q", spec}, capped_annotation);
}

CommandResult p4_diff(const AppState& state, const std::string& file) {
  return answer_text(state, {"diff", "-du", file});
}

CommandResult p4_diff2(const AppState& state, const std::string& spec1, const std::string& spec2) {
  return answer_text(state, {"diff2", "-du", spec1, spec2});
}

}  // namespace keep
