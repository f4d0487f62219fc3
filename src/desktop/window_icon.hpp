#pragma once
// The default window icon: 32 x 32 RGBA, rows from the top, every pixel opaque.

#include <array>
#include <cstdint>

namespace quorvel::desktop {

inline constexpr int window_icon_size = 32;
const std::array<std::uint8_t, 32 * 32 * 4>& window_icon_rgba();

}  // namespace quorvel::desktop
