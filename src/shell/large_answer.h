#pragma once
// What a large JSON answer travels with: its digest, and unless the page holds that very answer
// already, the sealed memory file it is handed over in.

#include <string>
#include <string_view>

namespace keep {

struct LargeAnswer {
  std::string digest;
  bool page_holds_it = false;
  int file = -1;  // owned by the caller; -1 when not asked for, not needed or not to be had
};

// `page_holds` is the digest of the answer the page holds, if any; `with_file` asks for the file.
LargeAnswer large_answer(std::string_view text, std::string_view page_holds, bool with_file);

}  // namespace keep
