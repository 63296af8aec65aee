#pragma once
// A finished run as the tests make it up, and a JSON-mode answer as one text to compare.

#include <string>
#include <vector>

#include "core/p4_record.h"
#include "core/process.h"
#include "core/result.h"

namespace keep::test_support {

inline ProcessOutcome outcome(std::string out, std::string err = "", int exit_code = 0,
                              int signal = 0) {
  ProcessOutcome result;
  result.out = std::move(out);
  result.err = std::move(err);
  result.exit_code = exit_code;
  result.term_signal = signal;
  return result;
}

// The records' JSON list, or "error: " and the error text.
inline std::string json_answer(const Result<std::vector<P4Record>>& result) {
  return result ? records_to_json(result.value()) : "error: " + result.error();
}

}  // namespace keep::test_support
