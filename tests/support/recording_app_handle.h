#pragma once
// The app handle of a test binary: records every emitted event. APP_HANDLE is filled once per
// process, so tests share this one handle and clear it between cases.

#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/app_handle.h"

namespace keep::test_support {

struct RecordedEvent {
  std::string name;
  nlohmann::json payload;
  std::string payload_text;
};

class RecordingAppHandle : public AppHandle {
 public:
  void emit(std::string_view event, std::string payload_json) override;
  std::optional<std::filesystem::path> config_dir() const override { return std::nullopt; }

  std::vector<RecordedEvent> events() const;
  std::vector<RecordedEvent> take();
  // Runs on the emitting thread before the event is recorded; cleared by take().
  void on_emit(std::function<void(const RecordedEvent&)> hook);

 private:
  mutable std::mutex mutex_;
  std::vector<RecordedEvent> events_;
  std::function<void(const RecordedEvent&)> hook_;
};

// Fills APP_HANDLE with the recording handle on first use and clears what it recorded.
RecordingAppHandle& fresh_recording_app_handle();

}  // namespace keep::test_support
