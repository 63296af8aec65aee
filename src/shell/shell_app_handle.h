#pragma once
// The application handle the shell gives the setup hook: emits events to the page from any thread
// and names the configuration folder.

#include <memory>

#include "core/app_handle.h"
#include "shell/main_thread_queue.h"
#include "shell/page_events.h"

namespace keep {

class ShellAppHandle : public AppHandle {
 public:
  ShellAppHandle(std::shared_ptr<MainThreadQueue> queue, std::shared_ptr<PageEvents> events)
      : queue_(std::move(queue)), events_(std::move(events)) {}

  void emit(std::string_view event, std::string payload_json) override;
  std::optional<std::filesystem::path> config_dir() const override;

 private:
  std::shared_ptr<MainThreadQueue> queue_;
  std::shared_ptr<PageEvents> events_;
};

}  // namespace keep
