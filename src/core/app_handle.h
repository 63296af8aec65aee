#pragma once
// The shell's application handle as the native side sees it: an event emitter and the config
// folder. APP_HANDLE is a once-cell: empty until the shell's setup hook fills it, never replaced
// afterwards.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace keep {

class AppHandle {
 public:
  virtual ~AppHandle() = default;
  // Callable from any thread; events from one thread reach the page in the order they were emitted.
  // `payload_json` is one serialised JSON value. A failed emit is the emitter's own business.
  virtual void emit(std::string_view event, std::string payload_json) = 0;
  // The application's configuration folder, when it can be determined.
  virtual std::optional<std::filesystem::path> config_dir() const = 0;
};

// The setup hook: keeps the first handle it is given, drops later ones. Never fails.
void store_app_handle(std::shared_ptr<AppHandle> handle);

// The stored handle, or null while the cell is empty.
AppHandle* app_handle();

}  // namespace keep
