/*
 * Records emitted events under a mutex after running the test's hook on them. The hook runs
 * without the lock, so it may read the events or start a command that emits again; such an inner
 * event is recorded before the one that caused it.
 */
#include "recording_app_handle.h"

#include <memory>

namespace keep::test_support {

void RecordingAppHandle::emit(std::string_view event, std::string payload_json) {
  // A payload that is not JSON throws here, before the hook runs or anything is recorded.
  RecordedEvent recorded{std::string(event), nlohmann::json::parse(payload_json), payload_json};
  std::function<void(const RecordedEvent&)> hook;
  {
    std::lock_guard lock(mutex_);
    hook = hook_;
  }
  if (hook) hook(recorded);
  std::lock_guard lock(mutex_);
  events_.push_back(std::move(recorded));
}

std::vector<RecordedEvent> RecordingAppHandle::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<RecordedEvent> RecordingAppHandle::take() {
  std::lock_guard lock(mutex_);
  hook_ = nullptr;
  return std::exchange(events_, {});
}

void RecordingAppHandle::on_emit(std::function<void(const RecordedEvent&)> hook) {
  std::lock_guard lock(mutex_);
  hook_ = std::move(hook);
}

RecordingAppHandle& fresh_recording_app_handle() {
  static const std::shared_ptr<RecordingAppHandle> handle = [] {
    auto made = std::make_shared<RecordingAppHandle>();
    store_app_handle(made);
    return made;
  }();
  // Also drops the hook, which may refer to locals of a finished test.
  handle->take();
  return *handle;
}

}  // namespace keep::test_support
