#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::shell {

// The renderer OpenGL names for a context of the machine's default device, as a web view's
// compositor would get it: asked through Mesa's surfaceless EGL platform. None where EGL, that
// platform or a context is missing (other drivers): then nothing is known.
std::optional<std::string> gl_renderer();

// Whether the renderer is a rasterizer that draws on the CPU (Mesa's llvmpipe and softpipe, its
// old classic rasterizer, Windows' basic render driver behind a D3D12 layer).
bool is_software_renderer(std::string_view renderer);

}  // namespace quorvel::shell
