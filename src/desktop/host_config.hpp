#pragma once
// What the program tells its shell, fixed when the program is built.

#include <string_view>

namespace quorvel::desktop {

inline constexpr std::string_view product_name = "Quorvel";
// QUORVEL_VERSION comes from the build, which reads it from the file VERSION.
inline constexpr std::string_view product_version = QUORVEL_VERSION;
inline constexpr std::string_view bundle_identifier = "tovk.veltrano.quorvel";
inline constexpr std::string_view package_description = "Quorvel – Steuerzentrale für die Veltrano-Infrastruktur";

// The application's own origin, under which the embedded page files are served.
inline constexpr std::string_view app_scheme = "quorvel";
inline constexpr std::string_view app_origin = "quorvel://localhost";

// The page talks to us through a script message handler, not a URL, so connect-src needs
// nothing beyond 'self'.
inline constexpr std::string_view security_policy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' 'unsafe-inline'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data:; font-src 'self'; connect-src 'self'; object-src 'none'; base-uri 'none'; "
    "frame-ancestors 'none'; form-action 'none'";

struct WindowConfig {
  std::string_view label;
  std::string_view url;  // relative to the application's own origin
  std::string_view title;
  int width, height;
  int min_width, min_height;
};

inline constexpr WindowConfig main_window{
    .label = "main", .url = "index.html", .title = "Quorvel", .width = 1060, .height = 760,
    .min_width = 420, .min_height = 560};

}  // namespace quorvel::desktop
