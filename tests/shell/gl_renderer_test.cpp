#include "shell/gl_renderer.hpp"

#include <gtest/gtest.h>

namespace quorvel::shell {
namespace {

TEST(GlRenderer, OnlyRasterizersThatDrawOnTheCpuCountAsSoftware) {
  const std::pair<const char*, bool> cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"zink Vulkan 1.3(llvmpipe (LLVM 17.0.6, 256 bits) (MESA_LLVMPIPE))", true},
      {"D3D12 (Microsoft Basic Render Driver)", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 560 Series (radeonsi, polaris11, LLVM 15.0.6, DRM 3.49)", false},
      {"NVIDIA GeForce GTX 1650/PCIe/SSE2", false},
      {"virgl (Mesa Intel(R) Xe Graphics)", false},
      {"D3D12 (NVIDIA GeForce RTX 3060)", false},
      {"", false},
  };
  for (const auto& [renderer, software] : cases) EXPECT_EQ(is_software_renderer(renderer), software) << renderer;
}

// Whatever the machine has, asking must answer (a name or none) and never take the process down.
TEST(GlRenderer, AskingTheMachineAnswers) {
  const auto renderer = gl_renderer();
  if (renderer) {
    EXPECT_FALSE(renderer->empty());
  }
}

}  // namespace
}  // namespace quorvel::shell
