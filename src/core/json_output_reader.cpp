#include "core/json_output_reader.h"

#include <algorithm>
#include <utility>

#include "core/heap_return.h"
#include "core/p4_command.h"
#include "core/p4_output.h"
#include "core/parallel_pieces.h"
#include "core/text_decoding.h"

namespace keep {

namespace {

// Blocks past this are read once p4 has ended: a p4 that never stops writing must not leave
// records of everything up to the output cap, which take several times the bytes they came from.
constexpr std::size_t max_size_read_early = std::size_t{32} << 20;
constexpr std::size_t max_blocks_read_at_once = 8;

}  // namespace

void JsonOutputReader::feed(std::string_view chunk) {
  total_size_ += chunk.size();
  const std::size_t chunk_start = current_->size();
  current_->append(chunk);
  if (whole_output_ || current_->size() < block_size_) return;
  if (blocks_.empty() && starts_with_byte_order_mark(*current_)) {
    whole_output_ = true;
    return;
  }
  // Only the new chunk is searched: a line longer than a block waits for its line feed.
  const std::size_t line_feed = std::string_view(*current_).substr(chunk_start).rfind('\n');
  if (line_feed == std::string_view::npos) return;
  const std::size_t cut = chunk_start + line_feed + 1;
  auto rest = std::make_shared<std::string>();
  rest->reserve(block_size_ + block_size_ / 4);
  rest->append(*current_, cut);
  current_->resize(cut);
  blocks_.emplace_back().text = std::exchange(current_, std::move(rest));
  start_reading();
}

void JsonOutputReader::start_reading() {
  while (blocks_started_ < blocks_.size() && blocks_being_read_.load() < max_blocks_read_at_once &&
         size_started_ < max_size_read_early) {
    Block& block = blocks_[blocks_started_++];
    size_started_ += block.text->size();
    ++blocks_being_read_;
    start_or_run(readers_, [this, &block] {
      read_block(block);
      --blocks_being_read_;
    });
  }
}

void JsonOutputReader::read_block(Block& block) {
  block.utf8 = is_valid_utf8(*block.text);
  if (!block.utf8) return;
  block.piece = {block.text, *block.text, {}, std::nullopt};
  read_piece(block.piece);
}

Result<std::vector<P4Record>> JsonOutputReader::finish(ProcessOutcome outcome) {
  note_data_held(total_size_);
  if (whole_output_ || blocks_.empty()) {
    outcome.out = std::move(*current_);
    return read_json_output(std::move(outcome));
  }
  if (!current_->empty()) blocks_.emplace_back().text = std::move(current_);

  // What was not started is read now, a block at a time by several threads at once.
  std::atomic<std::size_t> next = blocks_started_;
  const auto read_rest = [&] {
    for (std::size_t i; (i = next++) < blocks_.size();) read_block(blocks_[i]);
  };
  run_pieces(std::min(blocks_.size() - blocks_started_, max_blocks_read_at_once),
             [&](std::size_t) { read_rest(); });
  readers_.clear();

  const bool all_utf8 =
      std::all_of(blocks_.begin(), blocks_.end(), [](const Block& block) { return block.utf8; });
  std::vector<RecordPiece> pieces;
  pieces.reserve(blocks_.size());
  for (Block& block : blocks_) {
    if (!all_utf8) {
      // Windows-1251 reads byte by byte, so each block decodes alone as in the whole output. A
      // block read already decodes as its bytes did: reading rewrites a line in place only into
      // the same fields in another order, and anything else into a text of its own.
      const auto decoded = std::make_shared<std::string>(decode_windows_1251(*block.text));
      block.piece = {decoded, *decoded, {}, std::nullopt};
      read_piece(block.piece);
    }
    pieces.push_back(std::move(block.piece));
  }
  return kept_records(std::move(pieces), outcome);
}

}  // namespace keep
