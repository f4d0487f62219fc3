// What a receipt upload costs the native side. The page sends the file inside the command's JSON
// arguments, one number per byte, so a 20 MB file arrives as some 72 MB of text.
//
//   ReadUploadArguments   reading that text into the packed byte buffer (MB/s of argument text);
//                         FreeValueArguments reads a smaller one as free values, the way other
//                         arguments are read, for contrast.
//   HeadlessUpload20MB    the whole upload through quorvel-headless against the simulated
//                         services: the host's peak resident memory during the upload above what
//                         it held before, beside the budget of the argument text plus twice the
//                         file (counters), and the wall time of the call.
//
//   build/bench/expenses/expenses_bench      (HeadlessUpload20MB needs node and build/test-pki)

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "accounting_peer.hpp"
#include "headless_session.hpp"
#include "peer_process.hpp"
#include "sign_in_environment.hpp"
#include "wire/call_arguments.hpp"
#include "wire/value_reader.hpp"

namespace {

using namespace quorvel;
namespace fs = std::filesystem;

// The arguments of auslagen_upload for `size` random bytes, as the page's JSON.stringify writes them.
std::string upload_arguments(std::size_t size) {
  std::mt19937 random(20260917);
  std::string text = R"({"jahr":2026,"monat":"09","filename":"Quittung.pdf","contentType":"application/pdf","bytes":[)";
  text.reserve(text.size() + size * 4 + 2);
  for (std::size_t i = 0; i < size; ++i) {
    if (i) text += ',';
    text += std::to_string(random() & 0xFF);
  }
  text += "]}";
  return text;
}

constexpr std::size_t kReceipt = 20u << 20;

void ReadUploadArguments(benchmark::State& state) {
  const std::string text = upload_arguments(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto read = wire::parse_call_arguments(text);
    if (!read || read->byte_arrays.size() != 1) state.SkipWithError("not read packed");
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(ReadUploadArguments)->Arg(kReceipt)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void FreeValueArguments(benchmark::State& state) {
  const std::string text = upload_arguments(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(wire::parse_value(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(FreeValueArguments)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// VmHWM of a live process, in bytes.
double peak_resident(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) * 1024.0;
  }
  return 0;
}

void HeadlessUpload20MB(benchmark::State& state) {
  if (!fs::exists(testing::test_pki_dir() + "/ca.pem")) {
    state.SkipWithError("no test PKI: run ctest once (it makes build/test-pki)");
    return;
  }
  auto identity = testing::PeerProcess::start("tests/peers/identity/server.mjs", {"--pki", testing::test_pki_dir()});
  backend::testing::AccountingPeer accounting("anna:Geheim-123");
  const fs::path home = fs::temp_directory_path() / ("quorvel-upload-bench-" + std::to_string(getpid()));
  const std::string big = upload_arguments(kReceipt);
  const std::string small = upload_arguments(1);
  double extra = 0, seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::create_directories(home);
    testing::HeadlessSession session(QUORVEL_HEADLESS,
                                     testing::sign_in_environment(home, identity.port(), accounting.base_url()));
    session.call(1, "login", R"({"username":"anna","password":"Geheim-123"})");
    session.call(2, "auslagen_upload", small);
    const double before = peak_resident(session.pid());
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const std::string answer = session.call(3, "auslagen_upload", big, std::chrono::seconds(120));
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    if (answer.find("\"ok\":") == std::string::npos) state.SkipWithError(answer.substr(0, 200).c_str());
    extra += peak_resident(session.pid()) - before;
    session.finish();
    accounting.clear_log();
    fs::remove_all(home);
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["peak_extra_MB"] = extra / n / 1e6;
  state.counters["budget_MB"] = static_cast<double>(big.size() + 2 * kReceipt) / 1e6;
  state.counters["extra_per_budget"] = extra / n / static_cast<double>(big.size() + 2 * kReceipt);
  state.counters["upload_s"] = seconds / n;
}
BENCHMARK(HeadlessUpload20MB)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
