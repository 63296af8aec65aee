/*
 * Turns the decoded output of a p4 run into a list of records or one failure. The text is cut at
 * line ends into pieces, and each piece is parsed on its own up to its first error record. The
 * pieces are then joined in output order and weighed against how the process ended.
 */
#include "core/record_pieces.h"

#include <algorithm>
#include <iterator>

#include "core/p4_command.h"
#include "core/p4_output.h"
#include "core/parallel_pieces.h"
#include "core/text.h"

namespace keep {

namespace {

constexpr std::size_t min_piece_size = std::size_t{4} << 20;

std::string error_record_text(const P4Record& record) {
  const std::string* data = record.text("data");
  return data ? trim(*data) : std::string("unknown p4 error");
}

}  // namespace

void read_piece(RecordPiece& piece) {
  const std::string_view text = piece.text;
  std::size_t line_start = 0;
  while (line_start < text.size()) {
    std::size_t line_end = text.find('\n', line_start);
    if (line_end == std::string::npos) line_end = text.size();
    // Trimming also removes a carriage return before the line feed.
    const std::string_view line = trim_view(text.substr(line_start, line_end - line_start));
    line_start = line_end + 1;
    if (line.empty()) continue;
    // A line that does not parse as a record is skipped and does not fail the piece.
    std::optional<P4Record> record = P4Record::parse_in_place(piece.source, line);
    if (!record) continue;
    if (is_p4_error(*record)) {
      piece.error = error_record_text(*record);
      return;
    }
    if (!is_p4_information(*record)) piece.records.push_back(std::move(*record));
  }
}

std::vector<RecordPiece> read_in_pieces(const std::shared_ptr<std::string>& text) {
  // Whole lines, split into pieces of at least min_piece_size.
  const std::string_view all = *text;
  const std::size_t wanted = piece_count(all.size(), min_piece_size);
  std::vector<RecordPiece> pieces;
  std::size_t start = 0;
  for (std::size_t i = 1; i <= wanted && start < all.size(); ++i) {
    // Cuts aim at equal shares, then move past the next line feed: with 12 MiB and three pieces
    // the searches start at 4 and 8 MiB. A line reaching over both cuts can leave the second piece
    // empty.
    std::size_t end = i == wanted ? all.size() : all.find('\n', all.size() / wanted * i);
    end = end == std::string_view::npos ? all.size() : std::max(end + 1, start);
    pieces.push_back({text, all.substr(start, end - start), {}, std::nullopt});
    start = end;
  }
  if (pieces.empty()) pieces.push_back({text, {}, {}, std::nullopt});

  // Each call writes only to its own element, and the vector no longer grows, so the references
  // stay valid.
  run_pieces(pieces.size(), [&](std::size_t piece) { read_piece(pieces[piece]); });
  return pieces;
}

Result<std::vector<P4Record>> kept_records(std::vector<RecordPiece> pieces,
                                           const ProcessOutcome& outcome) {
  std::size_t count = 0;
  for (RecordPiece& piece : pieces) {
    // Going through the pieces in order makes the earliest error win, and records already read are
    // then dropped.
    if (piece.error) return fail(std::move(*piece.error));
    count += piece.records.size();
  }
  std::vector<P4Record> records;
  if (!pieces.empty()) records = std::move(pieces.front().records);
  records.reserve(count);
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    std::move(pieces[i].records.begin(), pieces[i].records.end(), std::back_inserter(records));
  }
  const std::string trimmed_stderr = trim(decode_output(outcome.err));
  if (outcome.term_signal != 0 || records.empty()) {
    // When this reports no failure, an empty list is a successful answer.
    if (auto failure = p4_exit_failure(outcome.exit_code, outcome.term_signal, trimmed_stderr)) {
      return fail(std::move(*failure));
    }
  }
  return records;
}

}  // namespace keep
