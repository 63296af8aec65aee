/*
 * Runs p4 for annotations and diffs and answers its text; only the annotation is cut to a size
 * limit on the way.
 */
#include "perforce/annotate_diff.h"

#include "core/p4_runner.h"
#include "perforce/run_answers.h"

namespace keep {

namespace {

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string capped_annotation(std::string text) {
  if (text.size() <= annotation_limit) return text;
  // text[cut] is the first byte dropped. If it continues a character, the cut moves back to that
  // character's lead byte: a three-byte character starting at 1,999,999 is dropped whole, leaving
  // 1,999,999 bytes.
  std::size_t cut = annotation_limit;
  while (cut > 0 && is_continuation_byte(text[cut])) --cut;
  text.resize(cut);
  text += "\n\u2026 (truncated)";
  return text;
}

CommandResult p4_annotate(const AppState& state, const std::string& spec) {
  auto connection = get_connection(state);
  if (!connection) return CommandResult::error(connection.error());
  auto text = run_p4_text(connection.value(), {"annotate", "-c", "-u", "-q", spec});
  if (text) text.value() = capped_annotation(std::move(text.value()));
  return text_answer(text);
}

CommandResult p4_diff(const AppState& state, const std::string& file) {
  return answer_text(state, {"diff", "-du", file});
}

CommandResult p4_diff2(const AppState& state, const std::string& spec1, const std::string& spec2) {
  return answer_text(state, {"diff2", "-du", spec1, spec2});
}

}  // namespace keep
