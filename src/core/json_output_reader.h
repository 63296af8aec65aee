#pragma once
// p4's JSON-mode output read into records while p4 still writes it: the output is cut into blocks
// of whole lines, each read on a thread of its own once complete, so that little is left to read
// when p4 exits. The answer is read_json_output's for the whole output, decoding rules included.

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/p4_record.h"
#include "core/process.h"
#include "core/record_pieces.h"
#include "core/result.h"

namespace keep {

class JsonOutputReader {
 public:
  // Small enough that little is left to read when p4 exits, large enough that a thread for each
  // block costs nothing worth counting.
  static constexpr std::size_t default_block_size = std::size_t{1} << 20;

  explicit JsonOutputReader(std::size_t block_size = default_block_size)
      : block_size_(block_size) {}

  // Standard output as it arrives.
  void feed(std::string_view chunk);
  // The records kept, or the run's error text, once the run has ended; `outcome.out` is unused.
  Result<std::vector<P4Record>> finish(ProcessOutcome outcome);

 private:
  struct Block {
    std::shared_ptr<std::string> text;
    bool utf8 = false;
    RecordPiece piece;
  };

  // Reads the block unless it is not UTF-8.
  static void read_block(Block& block);
  // Starts reading the blocks not yet started while threads and the early size allow.
  void start_reading();

  std::size_t block_size_;
  std::shared_ptr<std::string> current_ = std::make_shared<std::string>();
  std::size_t total_size_ = 0;
  // The output starts with a byte-order mark: it is kept whole and read at the end.
  bool whole_output_ = false;
  std::deque<Block> blocks_;  // complete, in output order
  std::size_t blocks_started_ = 0;
  std::size_t size_started_ = 0;
  std::atomic<std::size_t> blocks_being_read_ = 0;
  // Last, so that the threads are joined before the blocks they read go.
  std::vector<std::jthread> readers_;
};

}  // namespace keep
