// What the request envelope costs the program per encrypted request: a fresh key pair, sealing
// the request, and opening the reply. The reply is sealed here as the service would seal it.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "backend/envelope.hpp"
#include "crypto/aead.hpp"
#include "crypto/base64.hpp"
#include "crypto/hkdf.hpp"
#include "crypto/kyber.hpp"
#include "crypto/random.hpp"

namespace {

using namespace quorvel;

struct ServiceReply {
  std::string ct, nonce, data;
};

// The service's side: encapsulate to the client's key and seal the reply under the same schedule.
ServiceReply seal_reply(const backend::ClientKeypair& pair, const std::string& json) {
  const auto pk = crypto::base64_decode(pair.pk_b64).value();
  const auto enc = crypto::kyber1024::encapsulate(std::span<const std::uint8_t, 1568>(pk.data(), 1568));
  const auto key = crypto::hkdf_sha256(enc.shared_secret.bytes(), {}, "orbentis-pqc-v2-aead-key", 32).value();
  std::array<std::uint8_t, 12> nonce{};
  crypto::random_bytes(nonce);
  const std::vector<std::uint8_t> plain(json.begin(), json.end());
  const auto sealed = crypto::chacha20poly1305_seal(crypto::AeadKey(key.data(), 32), nonce, plain, pk).value();
  return {crypto::base64_encode(enc.ciphertext), crypto::base64_encode(nonce), crypto::base64_encode(sealed)};
}

void BM_ClientKeypair(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(backend::generate_client_keypair());
}
BENCHMARK(BM_ClientKeypair);

void BM_EncryptRequest(benchmark::State& state) {
  const auto server = backend::generate_client_keypair();
  const auto pair = backend::generate_client_keypair();
  const std::string json(static_cast<std::size_t>(state.range(0)), 'x');
  for (auto _ : state) benchmark::DoNotOptimize(backend::encrypt_request(server.pk_b64, json, pair));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_EncryptRequest)->Arg(32)->Arg(64 * 1024);

void BM_DecryptResponse(benchmark::State& state) {
  const auto pair = backend::generate_client_keypair();
  const auto reply = seal_reply(pair, "\"" + std::string(static_cast<std::size_t>(state.range(0)), 'x') + "\"");
  for (auto _ : state) {
    benchmark::DoNotOptimize(backend::decrypt_response(pair, {reply.ct, reply.nonce, reply.data}));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DecryptResponse)->Arg(32)->Arg(64 * 1024);

}  // namespace
