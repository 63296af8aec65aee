/*
 * Carries page events from the calling thread to the main-thread queue and derives the
 * configuration folder from GLib's user directory.
 */
#include "shell/shell_app_handle.h"

#include <glib.h>

#include "app_config.h"

namespace keep {

void ShellAppHandle::emit(std::string_view event, std::string payload_json) {
  // The job owns its text and shares the page events, so it needs neither the caller's view nor
  // this handle.
  queue_->post([events = events_, event = std::string(event), payload = std::move(payload_json)] {
    events->deliver(event, payload);
  });
}

std::optional<std::filesystem::path> ShellAppHandle::config_dir() const {
  // GLib follows XDG_CONFIG_HOME and falls back to ~/.config.
  const char* base = g_get_user_config_dir();
  if (base == nullptr || *base == '\0') return std::nullopt;
  return std::filesystem::path(base) / std::string(config::identity().bundle_identifier);
}

}  // namespace keep
