#pragma once
// The application context that start-up builds once and hands unchanged to the shell.

#include <memory>
#include <span>
#include <string_view>

#include "app_config.h"
#include "permissions.h"
#include "shell/page_files.h"

namespace keep {

struct AppContext {
  const config::Identity& identity;
  const config::WindowConfig& window;
  const config::SecurityPolicies& policies;
  const config::UpdaterSettings& updater;
  std::unique_ptr<PageFiles> page_files;
  std::span<const unsigned char> window_icon;  // 32x32 RGBA
  std::span<const config::Grant> grants;       // applied to every shell operation the page calls
};

AppContext app_context(std::unique_ptr<PageFiles> page_files);

}  // namespace keep
