/*
 * The first call for a command registers a flight in a process-wide list and runs p4 itself; a
 * matching later call waits on that flight's shared future. The constructor settles which role an
 * object has, and records() then runs or waits. One mutex guards the list and is not held while p4
 * runs.
 */
#include "core/shared_json_run.h"

#include <algorithm>
#include <future>
#include <mutex>
#include <optional>
#include <utility>

#include "core/heap_return.h"
#include "core/p4_runner.h"

namespace keep {

struct SharedFlight {
  P4Connection connection;
  std::vector<std::string> args;
  CallClock::time_point started;
  std::promise<SharedRecords> promise;
  std::shared_future<SharedRecords> records = promise.get_future().share();

  // The workspace root is not on p4's command line.
  bool runs(const P4Connection& other, const std::vector<std::string>& other_args) const {
    return connection.port == other.port && connection.user == other.user &&
           connection.client == other.client && args == other_args;
  }
};

namespace {

std::mutex flights_mutex;
std::vector<std::shared_ptr<SharedFlight>> flights_under_way;

SharedRecords shared(Result<std::vector<P4Record>> result) {
  return SharedRecords(new Result<std::vector<P4Record>>(std::move(result)),
                       [](const Result<std::vector<P4Record>>* records) {
                         // Whichever call lets large records go last, its frame gives the memory
                         // back.
                         if (records->ok()) {
                           // The size is read before the delete, and only on success, since
                           // value() throws on a failure.
                           note_data_held(records->value().size() * sizeof(P4Record));
                         }
                         delete records;
                       });
}

}  // namespace

SharedJsonRun::SharedJsonRun(P4Connection connection, std::vector<std::string> args,
                             CallClock::time_point asked)
    : connection_(std::move(connection)), args_(std::move(args)) {
  const std::lock_guard lock(flights_mutex);
  const auto joinable =
      std::find_if(flights_under_way.begin(), flights_under_way.end(), [&](const auto& flight) {
        // A call asked for at time 5 joins a flight started at 5 or 7, not one from 3, which may
        // predate a change the caller expects to see.
        return flight->started >= asked && flight->runs(connection_, args_);
      });
  if (joinable != flights_under_way.end()) {
    flight_ = *joinable;
    awaited_ = flight_->records;
    return;
  }
  owner_ = true;
  flight_ = std::make_shared<SharedFlight>();
  flight_->connection = connection_;
  flight_->args = args_;
  flight_->started = CallClock::now();
  flights_under_way.push_back(flight_);
}

SharedJsonRun::~SharedJsonRun() {
  // Also covers an exception leaving records(): without the null, joiners would get a
  // broken-promise exception from get().
  if (owner_ && !published_) publish(nullptr);
}

SharedRecords SharedJsonRun::records() {
  if (owner_) {
    SharedRecords records = shared(run_p4_json(connection_, args_));
    publish(records);
    return records;
  }
  SharedRecords records = awaited_.get();
  // This fallback run is not registered, so several joiners may each start their own.
  if (!records) return shared(run_p4_json(connection_, args_));
  if (records->ok()) {
    log_p4_command(args_, static_cast<long long>(records->value().size()), true, std::nullopt);
  } else {
    log_p4_command(args_, 0, false, records->error());
  }
  return records;
}

void SharedJsonRun::publish(SharedRecords records) {
  {
    const std::lock_guard lock(flights_mutex);
    // Unlisting comes before the result is set, so no call joins a finished run; earlier joiners
    // hold the flight themselves.
    std::erase(flights_under_way, flight_);
  }
  published_ = true;
  flight_->promise.set_value(std::move(records));
}

}  // namespace keep
