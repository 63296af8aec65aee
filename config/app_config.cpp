/*
 * Serves the program's build-time settings through plain accessor functions. The structs are
 * constexpr statics inside their accessors, so they exist before any code runs, need no set-up
 * order and can be read from any thread. Their views point at string literals, so a returned
 * reference or view stays valid for the whole process.
 */
#include "app_config.h"

#include "updater_build_settings.h"

namespace keep::config {

const Identity& identity() {
  static constexpr Identity value{
      .product_name = "corvane-keep",
      .version = "0.2.3",
      .bundle_identifier = "com.maldrith.corvane-keep",
      .package_name = "corvane-keep",
      .authors = "Corvane Studios",
      .description = "Corvane Keep \u2014 native Perforce client by Corvane Studios",
  };
  return value;
}

const WindowConfig& main_window() {
  // The label is the one the grants in permissions.cpp name, so changing it here alone leaves the
  // page without them. With decorations off, the page's own title bar has to move, minimise and
  // close the window.
  static constexpr WindowConfig value{
      .label = "main",
      .title = "Corvane Keep",
      .start_page = "index.html",
      .width = 1200,
      .height = 800,
      .min_width = 900,
      .min_height = 600,
      .centred = true,
      .decorations = false,
      .resizable = true,
      .visible = true,
      .focused = true,
      .zoom_hotkeys = false,
  };
  return value;
}

const SecurityPolicies& security_policies() {
  // The origin macro is joined to its neighbours as adjacent string literals, so it must itself be
  // a literal. The space before it and the semicolon after it keep it the last source of
  // connect-src.
  static constexpr SecurityPolicies value{
      .release =
          "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
          "img-src 'self' data: blob: asset: asset://localhost; font-src 'self' data:; "
          "connect-src 'self' ipc: ipc://localhost blob: data: " KEEP_AI_SERVICE_ORIGIN
          "; worker-src 'self' blob:; object-src 'none'; base-uri 'self'",
      .development =
          "default-src 'self'; script-src 'self' 'unsafe-inline'; "
          "style-src 'self' 'unsafe-inline'; "
          "img-src 'self' data: blob: asset: asset://localhost; font-src 'self' data:; "
          "connect-src 'self' ipc: ipc://localhost blob: data: ws://localhost:1420 "
          "http://localhost:1420 " KEEP_AI_SERVICE_ORIGIN
          "; worker-src 'self' blob:; object-src 'none'; base-uri 'self'",
  };
  return value;
}

// The port must agree with the two localhost:1420 sources in the development policy, or that
// policy blocks the page's connections to its server.
const DevelopmentSettings& development_settings() {
  static constexpr DevelopmentSettings value{
      .server_url = "http://localhost:1420/",
      .page_build_folder = "../dist",
  };
  return value;
}

const UpdaterSettings& updater_settings() {
  static constexpr UpdaterSettings value{
      .endpoint = KEEP_UPDATER_ENDPOINT,
      .public_key = KEEP_UPDATER_PUBLIC_KEY,
  };
  return value;
}

std::string_view ai_service_key() { return KEEP_AI_SERVICE_KEY; }

}  // namespace keep::config
