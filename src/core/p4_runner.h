#pragma once
// The runners: one call = one p4 process, waited for, reported by one p4-log event.

#include <optional>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/p4_output.h"
#include "core/p4_record.h"
#include "core/result.h"
#include "core/transfer_progress.h"

namespace keep {

Result<std::vector<P4Record>> run_p4_json(const P4Connection& connection,
                                          const std::vector<std::string>& args);
Result<std::vector<P4Record>> run_p4_json_cmd(const P4Connection& connection,
                                              const std::string& verb,
                                              const std::vector<std::string>& files);
Result<std::string> run_p4_text(const P4Connection& connection,
                                const std::vector<std::string>& args);
// The same, also telling whether the text is the standard error because p4 printed nothing else.
Result<TextOutput> run_p4_text_output(const P4Connection& connection,
                                      const std::vector<std::string>& args);
// Text mode with p4-transfer progress; `op` is "sync" or "submit".
Result<std::string> run_p4_streamed(const P4Connection& connection,
                                    const std::vector<std::string>& args, const std::string& op);
// The same with the clock the throttle reads.
Result<std::string> run_p4_streamed(const P4Connection& connection,
                                    const std::vector<std::string>& args, const std::string& op,
                                    const MillisecondClock& clock);

// Emits p4-log while APP_HANDLE is set; never fails.
void log_p4_command(const std::vector<std::string>& args, long long count, bool ok,
                    const std::optional<std::string>& error);

}  // namespace keep
