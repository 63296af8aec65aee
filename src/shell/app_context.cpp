/*
 * Gathers configuration, icon and page files into one value; it owns the page files, while the
 * references and spans need their data to outlive it.
 */
#include "shell/app_context.h"

#include "shell/window_icon.h"

namespace keep {

AppContext app_context(std::unique_ptr<PageFiles> page_files) {
  return AppContext{
      .identity = config::identity(),
      .window = config::main_window(),
      .policies = config::security_policies(),
      .updater = config::updater_settings(),
      .page_files = std::move(page_files),
      .window_icon = window_icon_rgba(),
      .grants = config::granted_operations(),
  };
}

}  // namespace keep
