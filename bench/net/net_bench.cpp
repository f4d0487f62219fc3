// What one identity request costs: every operation builds its client anew (the built-in anchors
// are copied and parsed for each connection) and pays a full TLS handshake, since nothing is
// pooled. Runs against the simulated identity server on loopback with a throw-away PKI.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "identity/identity_login.hpp"
#include "net/https_client.hpp"
#include "peer_process.hpp"

namespace {

using namespace quorvel;
using namespace std::chrono_literals;

// An entry that only remembers, so that the keyring does not weigh in.
class MemoryEntry final : public platform::CredentialStore {
 public:
  Status write(const std::string& value) override { return secret_ = value, Status{}; }
  Result<std::optional<std::string>> read() override { return secret_; }
  Status remove() override { return secret_.reset(), Status{}; }

 private:
  std::optional<std::string> secret_;
};

struct Peer {
  std::filesystem::path pki;
  std::optional<testing::PeerProcess> process;

  Peer() {
    char pattern[] = "/tmp/quorvel-bench-XXXXXX";
    pki = mkdtemp(pattern);
    const std::string make = std::string(QUORVEL_SOURCE_DIR) + "/tests/peers/tls/make-test-pki.sh " + pki.string();
    if (std::system(make.c_str()) != 0) std::abort();
    process.emplace(testing::PeerProcess::start("tests/peers/identity/server.mjs", {"--pki", pki.string()}));
  }
  ~Peer() {
    process.reset();
    std::filesystem::remove_all(pki);
  }

  identity::IdentityConfig config() const {
    return {"https://miravex.test", "127.0.0.1", process->port(), "qvTestAppKey0123456789-_abcdefghijklmnopqrs",
            (pki / "ca.pem").string()};
  }
};

Peer& peer() {
  static Peer instance;
  return instance;
}

void BM_BuildIdentityClient(benchmark::State& state) {
  const auto config = peer().config();
  for (auto _ : state) benchmark::DoNotOptimize(identity::identity_client(config));
}
BENCHMARK(BM_BuildIdentityClient);

void BM_GetOnAFreshClient(benchmark::State& state) {
  const auto config = peer().config();
  for (auto _ : state) {
    auto client = identity::identity_client(config);
    auto reply = client->send(net::Request::get("https://miravex.test/_test/status?code=204"));
    if (!reply || reply->status() != 204) state.SkipWithError("request failed");
  }
}
BENCHMARK(BM_GetOnAFreshClient)->Unit(benchmark::kMillisecond);

void BM_IdentityLogin(benchmark::State& state) {
  const auto config = peer().config();
  MemoryEntry entry;
  identity::DeviceKeyStore store(entry, std::nullopt);
  for (auto _ : state) {
    auto client = identity::identity_client(config);
    auto session = identity::identity_login(*client, config, store, "anna", "Geheim-123");
    if (!session) state.SkipWithError("login failed");
  }
}
BENCHMARK(BM_IdentityLogin)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
