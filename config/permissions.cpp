#include "permissions.h"

#include <array>

namespace keep::config {

namespace {

constexpr std::array grants{
    // The shell's own default set: events, and the drag region's double-click.
    Grant{"event", "listen", "main"},
    Grant{"event", "unlisten", "main"},
    Grant{"window", "toggle-maximize", "main"},
    // Window control for the page's own title bar.
    Grant{"window", "close", "main"},
    Grant{"window", "minimize", "main"},
    Grant{"window", "start-dragging", "main"},
    // Dialog plugin.
    Grant{"dialog", "message", "main"},
    Grant{"dialog", "open", "main"},
    Grant{"dialog", "save", "main"},
    // Opener plugin: addresses within its scope; paths are refused since no path pattern exists.
    Grant{"opener", "open-url", "main"},
    Grant{"opener", "open-path", "main"},
    // Updater plugin.
    Grant{"updater", "check", "main"},
    Grant{"updater", "download", "main"},
    Grant{"updater", "install", "main"},
    Grant{"updater", "download-and-install", "main"},
    // Process plugin.
    Grant{"process", "exit", "main"},
    Grant{"process", "restart", "main"},
};

constexpr std::array<std::string_view, 4> url_scope{"mailto:*", "tel:*", "http://*", "https://*"};

}  // namespace

std::span<const Grant> granted_operations() { return grants; }

std::span<const std::string_view> opener_url_scope() { return url_scope; }

}  // namespace keep::config
