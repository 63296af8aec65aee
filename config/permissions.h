#pragma once
// What the page may call of the shell and its plugins: a deny-by-default grant list, and the
// addresses the opener may open. The program's own commands are not subject to it.

#include <span>
#include <string_view>

namespace keep::config {

struct Grant {
  std::string_view group;      // the shell's own group ("window", "event") or a plugin ("opener")
  std::string_view operation;  // an operation of that group
  std::string_view window;     // the window label pattern it is granted to
};

std::span<const Grant> granted_operations();

// Patterns of the form "<scheme>:*" for the opener's open-url.
std::span<const std::string_view> opener_url_scope();

}  // namespace keep::config
