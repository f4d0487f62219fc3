// What one state frame costs on its way from the connection to the page: the body's chunks as
// libcurl hands them over, cut into lines, each line opened with the device key and emitted.
// One iteration relays one frame; frames per second and CPU per frame are what to read.
//
//   BM_Relay/<frame bytes>/<chunk bytes>

#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "crypto/sealed_payload.hpp"
#include "gateway/frame_relay.hpp"

namespace {

using namespace quorvel;

// A frame's JSON text of about `size` bytes: a chart history of plain numbers.
std::string frame_of_size(std::size_t size) {
  std::string text = R"({"verlauf":{"iv":60,"series":[{"key":"rx","label":"Empfangen","unit":"B/s","points":[)";
  while (text.size() + 16 < size) text += "2453371.06,";
  text += "1]}]},\"live\":{},\"info\":{}}";
  return text;
}

void BM_Relay(benchmark::State& state) {
  std::array<std::uint8_t, 32> key{};
  key.fill(7);
  const std::string frame = frame_of_size(static_cast<std::size_t>(state.range(0)));
  const std::string line =
      *crypto::seal_with_kdev(key, std::span(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size())) + "\n";
  const auto chunk = static_cast<std::size_t>(state.range(1));

  std::size_t emitted = 0;
  gateway::FrameRelay relay(key, [&](std::string text) {
    benchmark::DoNotOptimize(text.data());
    ++emitted;
  });
  for (auto _ : state) {
    for (std::size_t at = 0; at < line.size(); at += chunk) relay.take(std::string_view(line).substr(at, chunk));
  }
  if (emitted != static_cast<std::size_t>(state.iterations())) state.SkipWithError("a frame was not relayed");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_Relay)
    ->ArgNames({"frame", "chunk"})
    ->ArgsProduct({{1024, 50 * 1024}, {1, 1536, 64 * 1024}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
