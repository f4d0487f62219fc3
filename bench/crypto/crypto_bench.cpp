// Speed of the KEMs, the sealed payload and Base64. Run: build/bench/crypto/crypto_bench
// To compare the KEMs of two builds on a loaded machine: bench/crypto/compare_kems.py OLD NEW
#include "crypto/base64.hpp"
#include "crypto/kyber.hpp"
#include "crypto/ml_kem.hpp"
#include "crypto/sealed_payload.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace quorvel::crypto {
namespace {

// The loop body is the measured work, and DoNotOptimize keeps the unused result from being
// optimised away together with the call.
void MlKem768Keygen(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(mlkem768::generate_keypair());
}
void MlKem768Encaps(benchmark::State& state) {
  const auto pair = mlkem768::generate_keypair();
  for (auto _ : state) benchmark::DoNotOptimize(mlkem768::encapsulate(pair.public_key));
}
// Key generation and encapsulation run once before the loop, so the timing covers decapsulation
// alone, repeated on the same ciphertext.
void MlKem768Decaps(benchmark::State& state) {
  const auto pair = mlkem768::generate_keypair();
  const auto sent = mlkem768::encapsulate(pair.public_key);
  for (auto _ : state) benchmark::DoNotOptimize(mlkem768::decapsulate(pair.secret_key.bytes(), sent->ciphertext));
}
void Kyber1024Keygen(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(kyber1024::generate_keypair());
}
void Kyber1024Encaps(benchmark::State& state) {
  const auto pair = kyber1024::generate_keypair();
  for (auto _ : state) benchmark::DoNotOptimize(kyber1024::encapsulate(pair.public_key));
}
void Kyber1024Decaps(benchmark::State& state) {
  const auto pair = kyber1024::generate_keypair();
  const auto sent = kyber1024::encapsulate(pair.public_key);
  for (auto _ : state) benchmark::DoNotOptimize(kyber1024::decapsulate(pair.secret_key.bytes(), sent.ciphertext));
}

// Sealing and opening share this 32-byte key; with different keys OpenWithKdev would time a failed
// open instead of a full decryption.
const std::vector<std::uint8_t> kKey(32, 0x42);

void SealWithKdev(benchmark::State& state) {
  const std::vector<std::uint8_t> plaintext(static_cast<std::size_t>(state.range(0)), 'x');
  for (auto _ : state) benchmark::DoNotOptimize(seal_with_kdev(kKey, plaintext));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
// The payload is sealed once, outside the timed loop. Throughput counts plaintext bytes, not the
// length of the sealed text, so the figures compare directly with SealWithKdev at the same size.
void OpenWithKdev(benchmark::State& state) {
  const std::vector<std::uint8_t> plaintext(static_cast<std::size_t>(state.range(0)), 'x');
  const std::string payload = *seal_with_kdev(kKey, plaintext);
  for (auto _ : state) benchmark::DoNotOptimize(open_with_kdev(kKey, payload));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void Base64Encode(benchmark::State& state) {
  std::vector<std::uint8_t> bytes(64 * 1024);
  // 167 is odd, so the low byte runs through all 256 values before repeating: 0, 167, 78 (334 -
  // 256), 245 and so on. The input thus covers the whole Base64 alphabet.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 167);
  for (auto _ : state) benchmark::DoNotOptimize(base64_encode(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
// Throughput counts the 65,536 decoded bytes, not the roughly 87,000 characters read, which puts
// it on the same scale as Base64Encode.
void Base64Decode(benchmark::State& state) {
  std::vector<std::uint8_t> bytes(64 * 1024);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 167);
  const std::string text = base64_encode(bytes);
  for (auto _ : state) benchmark::DoNotOptimize(base64_decode(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(MlKem768Keygen);
BENCHMARK(MlKem768Encaps);
BENCHMARK(MlKem768Decaps);
BENCHMARK(Kyber1024Keygen);
BENCHMARK(Kyber1024Encaps);
BENCHMARK(Kyber1024Decaps);
// Costs that don't grow with the input weigh most at 1 KiB, while at 64 KiB the work per byte
// dominates.
BENCHMARK(SealWithKdev)->Arg(1024)->Arg(64 * 1024);
BENCHMARK(OpenWithKdev)->Arg(1024)->Arg(64 * 1024);
BENCHMARK(Base64Encode);
BENCHMARK(Base64Decode);

}  // namespace
}  // namespace quorvel::crypto
