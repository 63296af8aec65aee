#pragma once
// The records of a JSON-mode output read a piece of whole lines at a time, several pieces at once,
// and the rule that turns the pieces of one run into its answer.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/p4_record.h"
#include "core/process.h"
#include "core/result.h"

namespace keep {

// Whole lines of decoded output: the records kept, or the first error record's text.
struct RecordPiece {
  std::shared_ptr<std::string> source;  // the decoded text the lines lie in; records refer into it
  std::string_view text;
  std::vector<P4Record> records;
  std::optional<std::string> error;
};

// Reads the piece's lines up to the first error record.
void read_piece(RecordPiece& piece);

// The pieces of a whole decoded text, read on several threads at once when it is large.
std::vector<RecordPiece> read_in_pieces(const std::shared_ptr<std::string>& text);

// The records of the pieces in order, unless one holds an error record: the first error in the
// output decides. An exit failure counts only when no record was kept or p4 died by a signal.
Result<std::vector<P4Record>> kept_records(std::vector<RecordPiece> pieces,
                                           const ProcessOutcome& outcome);

}  // namespace keep
