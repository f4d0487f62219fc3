#include "desktop/window_icon.hpp"

#include <cstddef>

namespace quorvel::desktop {
namespace {

// A near-black square with a blue disc slightly above the middle and a near-white dot at its
// centre. Drawn once at first use; small enough that a picture file would only add a step.
std::array<std::uint8_t, 32 * 32 * 4> draw() {
  std::array<std::uint8_t, 32 * 32 * 4> px{};
  const double cx = 15.5, cy = 14.0, disc = 9.0, dot = 4.0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const double dx = x + 0.5 - (cx + 0.5), dy = y + 0.5 - (cy + 0.5);
      const double d2 = dx * dx + dy * dy;
      std::uint8_t r = 0x0a, g = 0x0b, b = 0x0e;
      if (d2 <= dot * dot) {
        r = 0xe6, g = 0xe9, b = 0xf0;
      } else if (d2 <= disc * disc) {
        r = 0x3c, g = 0x83, b = 0xf6;
      }
      auto* p = &px[static_cast<std::size_t>((y * 32 + x) * 4)];
      p[0] = r, p[1] = g, p[2] = b, p[3] = 0xff;
    }
  }
  return px;
}

}  // namespace

const std::array<std::uint8_t, 32 * 32 * 4>& window_icon_rgba() {
  static const auto icon = draw();
  return icon;
}

}  // namespace quorvel::desktop
