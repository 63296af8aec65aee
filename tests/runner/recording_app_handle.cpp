/*
 * Keeps the events that tested code emits, from whichever thread, until a test takes them as one
 * batch.
 */
#include "recording_app_handle.h"

#include <memory>

namespace keep::testing {

void RecordingAppHandle::emit(std::string_view event, std::string payload_json) {
  std::lock_guard lock(mutex_);
  events_.push_back({std::string(event), nlohmann::json::parse(payload_json), payload_json});
}

std::vector<RecordedEvent> RecordingAppHandle::take() {
  std::lock_guard lock(mutex_);
  return std::exchange(events_, {});
}

RecordingAppHandle& fresh_recording_app_handle() {
  static const std::shared_ptr<RecordingAppHandle> handle = [] {
    auto made = std::make_shared<RecordingAppHandle>();
    store_app_handle(made);
    return made;
  }();
  // Events left by an earlier test go here, since the one handle lives as long as the process.
  handle->take();
  return *handle;
}

}  // namespace keep::testing
