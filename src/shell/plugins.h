#pragma once
// The shell's own operation groups and its four plugins.

#include <span>
#include <string_view>

#include "app_config.h"
#include "shell/shell_operation.h"

namespace keep {

// Window control (minimise, toggle maximise, close, start dragging) for the page's title bar.
Plugin window_operations();
// Event subscription; delivery itself goes through the page API's dispatcher.
Plugin event_operations();

enum class LinkOpening { off, on };
// Opens addresses within `url_scope` ("<prefix>*" patterns) with the system's default handler;
// with links on, also the links the user clicks in the page.
Plugin opener_plugin(LinkOpening links, std::span<const std::string_view> url_scope);
// Native message boxes and file dialogs.
Plugin dialog_plugin();
// Checks for, downloads and installs updates from the configured endpoint.
Plugin updater_plugin(const config::UpdaterSettings& settings);
// Exit and restart of the program.
Plugin process_plugin();

}  // namespace keep
