#pragma once
// A JSON-mode run that calls asked for at about the same moment share. A refresh asks for the
// workspace's opened files twice at once, for the list and to tell which changelists hold files;
// with 50,000 files each run costs the server and this process about as much as the rest of the
// refresh. A call joins only a run of the same command that started after the call was asked for,
// so the records it gets are as new as those of a run of its own.

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/call_asked.h"
#include "core/p4_record.h"
#include "core/result.h"

namespace keep {

using SharedRecords = std::shared_ptr<const Result<std::vector<P4Record>>>;

struct SharedFlight;

class SharedJsonRun {
 public:
  // Joins a run of `args` on the same server, user and workspace that started at `asked` or later
  // and is still under way; otherwise this is the run, and later calls may join it.
  SharedJsonRun(P4Connection connection, std::vector<std::string> args,
                CallClock::time_point asked);
  // A run that never ran lets its joiners run p4 themselves.
  ~SharedJsonRun();
  SharedJsonRun(const SharedJsonRun&) = delete;
  SharedJsonRun& operator=(const SharedJsonRun&) = delete;

  bool joined() const { return !owner_; }
  // The records or error text of run_p4_json, run here or waited for; each call reports the run
  // by a p4-log event of its own. Called once.
  SharedRecords records();

 private:
  void publish(SharedRecords records);

  P4Connection connection_;
  std::vector<std::string> args_;
  std::shared_ptr<SharedFlight> flight_;
  // Each joiner waits on a copy of its own: one shared_future is not to be waited on by many.
  std::shared_future<SharedRecords> awaited_;
  bool owner_ = false;
  bool published_ = false;
};

}  // namespace keep
