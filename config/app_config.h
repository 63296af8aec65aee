#pragma once
// The application's configuration, fixed when the program is built: identity, the window "main",
// the page's security policies, the updater settings and the AI-service key.

#include <string_view>

namespace keep::config {

struct Identity {
  std::string_view product_name;
  std::string_view version;
  std::string_view bundle_identifier;
  std::string_view package_name;
  std::string_view authors;
  std::string_view description;
};

struct WindowConfig {
  std::string_view label;
  std::string_view title;
  std::string_view start_page;  // a page file, served from the page origin
  int width;
  int height;
  int min_width;
  int min_height;
  bool centred;
  bool decorations;
  bool resizable;
  bool visible;
  bool focused;
  bool zoom_hotkeys;
};

struct SecurityPolicies {
  std::string_view release;      // in force: the page is served from the compiled-in files
  std::string_view development;  // only while a development server serves the page
};

struct DevelopmentSettings {
  std::string_view server_url;
  std::string_view page_build_folder;
};

struct UpdaterSettings {
  std::string_view endpoint;    // HTTPS; empty when the build names no release server
  std::string_view public_key;  // minisign public-key file in Base64; empty when not configured
};

// Scheme and origins the shell serves. The page origin is a secure, CORS-enabled custom scheme.
inline constexpr std::string_view page_scheme = "keep";
inline constexpr std::string_view page_origin = "keep://localhost";
inline constexpr std::string_view ipc_scheme = "ipc";
inline constexpr std::string_view ipc_origin = "ipc://localhost";

// Whether an address belongs to the page origin.
inline bool on_page_origin(std::string_view uri) {
  return uri.substr(0, page_origin.size()) == page_origin &&
         (uri.size() == page_origin.size() || uri[page_origin.size()] == '/');
}

const Identity& identity();
const WindowConfig& main_window();
const SecurityPolicies& security_policies();
const DevelopmentSettings& development_settings();
const UpdaterSettings& updater_settings();

// The built-in key of the outside AI service; empty in every build made here.
std::string_view ai_service_key();

}  // namespace keep::config
