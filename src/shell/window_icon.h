#pragma once
// The default window icon: 32x32 pixels, 4 bytes per pixel (red, green, blue, alpha), rows from the
// top.

#include <span>

namespace keep {

inline constexpr int window_icon_size = 32;

std::span<const unsigned char> window_icon_rgba();

}  // namespace keep
