// The whole way of a frame through the stream: from the simulated gateway's socket through TLS
// and libcurl to the emitted event, in the chunk sizes the gateway writes. One iteration is one
// cycle of `frames` frames; the CPU time is this thread's, which runs the whole cycle (the
// gateway is another process).
//
//   BM_StreamCycle/<frame bytes>/<chunk bytes>/<frames>

#include <benchmark/benchmark.h>

#include <string>

#include "gateway/network_stream.hpp"
#include "gateway_peer.hpp"

namespace {

using namespace quorvel;

void BM_StreamCycle(benchmark::State& state) {
  static gateway::testing::GatewayPeer peer;
  const auto frame = state.range(0), chunk = state.range(1), frames = state.range(2);
  std::size_t emitted = 0;
  const gateway::StreamSource source{peer.config(), [] { return std::optional(peer.record()); }, gateway::unix_time_now,
                                     [&](const std::string&, const std::string&) { ++emitted; }};
  const std::string fault = R"({"script":[{"sized":)" + std::to_string(frame) + R"(}],"repeat":)" + std::to_string(frames) +
                            R"(,"chunk":)" + std::to_string(chunk) + "}";
  gateway::StreamStop stop;
  gateway::StreamCycle cycle;
  for (auto _ : state) {
    state.PauseTiming();
    peer.fault("/api/app/stream", fault);
    state.ResumeTiming();
    cycle.begin();
    if (auto error = gateway::run_stream_cycle(source, stop, cycle)) state.SkipWithError(error->c_str());
    (void)cycle.finish();
  }
  if (emitted != static_cast<std::size_t>(state.iterations() * frames)) state.SkipWithError("frames were lost");
  state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_StreamCycle)
    ->ArgNames({"frame", "chunk", "frames"})
    ->Args({1024, 1, 20})
    ->Args({1024, 1536, 2000})
    ->Args({1024, 64 * 1024, 2000})
    ->Args({50 * 1024, 1, 2})
    ->Args({50 * 1024, 1536, 200})
    ->Args({50 * 1024, 64 * 1024, 200})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
