/*
 * Holds one asked time per thread, which nested stamps save and put back.
 */
#include "core/call_asked.h"

namespace keep {

namespace {

thread_local std::optional<CallClock::time_point> asked_on_this_thread;

}  // namespace

// With no stamp, two calls can give different times.
CallClock::time_point call_asked_at() { return asked_on_this_thread.value_or(CallClock::now()); }

CallAskedAt::CallAskedAt(CallClock::time_point asked) : previous_(asked_on_this_thread) {
  asked_on_this_thread = asked;
}

// Needs the constructing thread, as the slot is thread-local.
CallAskedAt::~CallAskedAt() { asked_on_this_thread = previous_; }

}  // namespace keep
