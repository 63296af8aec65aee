#include "shell/large_answer.h"

#include <unistd.h>

#include "core/parallel_pieces.h"
#include "shell/answer_digest.h"
#include "shell/sealed_memory_file.h"

namespace keep {

LargeAnswer large_answer(std::string_view text, std::string_view page_holds, bool with_file) {
  // The file is made while the digest is worked out: most of its time is the kernel making its
  // pages, which the digest's threads do not wait for. A file the page turns out to hold is
  // dropped.
  LargeAnswer answer;
  run_pieces(with_file ? 2 : 1, [&](std::size_t piece) {
    if (piece == 0) {
      answer.digest = answer_digest(text);
    } else {
      answer.file = sealed_memory_file(text);
    }
  });
  answer.page_holds_it = answer.digest == page_holds;
  if (answer.page_holds_it && answer.file >= 0) {
    close(answer.file);
    answer.file = -1;
  }
  return answer;
}

}  // namespace keep
