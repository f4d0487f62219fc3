// The order list of 500 orders (about 600 KB of plaintext), from the accounting service's reply to
// the answer the page receives. The orders are the simulated service's own (its "orders_bulk").
//
//   ListReplyToPageAnswer      the native work on the reply body: read the envelope, open it, read
//                              the list, write the page's array
//   ListCommandAgainstService  the whole command against the simulated service on loopback: session
//                              check, sealing, TLS, the service's own work, and the above
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/envelope.hpp"
#include "crypto/aead.hpp"
#include "crypto/base64.hpp"
#include "crypto/hkdf.hpp"
#include "crypto/kyber.hpp"
#include "crypto/random.hpp"
#include "orders/order_commands.hpp"
#include "orders/order_replies.hpp"
#include "peer_process.hpp"
#include "wire/json_writer.hpp"
#include "wire/service_replies.hpp"
#include "wire/value_reader.hpp"

namespace {

using namespace quorvel;
namespace fs = std::filesystem;

constexpr int kOrders = 500;

// The simulated service with 500 orders, and a signed-in accounting client over it.
struct Service {
  fs::path pki;
  testing::PeerProcess peer;
  backend::AccountingClient client;
  std::string list_plaintext;  // {"bestellungen":[…]} exactly as the service seals it

  static fs::path make_pki() {
    char folder[] = "/tmp/quorvel-orders-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) throw std::runtime_error("mkdtemp");
    const std::string command = testing::source_dir() + "/tests/peers/tls/make-test-pki.sh " + folder + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("make-test-pki.sh failed");
    return folder;
  }

  Service()
      : pki(make_pki()),
        peer(testing::PeerProcess::start("tests/peers/accounting/main.mjs",
                                         {"--pki", pki.string(), "--account", "anna:Geheim-123"})),
        client({"https://127.0.0.1:9", "https://127.0.0.1:" + std::to_string(peer.port()), (pki / "ca.pem").string()}) {
    peer.order(R"({"op":"orders_bulk","count":)" + std::to_string(kOrders) + "}");
    // The service writes its list with JSON.stringify, as the peer answers its orders.
    list_plaintext = orders_reply_text(peer.order(R"({"op":"orders"})"));
    if (!client.backend_login(backend::Backend::Solvarin, "anna", "Geheim-123")) throw std::runtime_error("login");
  }
  ~Service() { fs::remove_all(pki); }

  // The peer's order array text, wrapped as the list reply (member order as the service writes it).
  static std::string orders_reply_text(const std::string& array) { return "{\"bestellungen\":" + array + "}"; }
};

Service& service() {
  static Service s;
  return s;
}

// The service's side of the envelope: encapsulate to the client's key and seal the plaintext.
std::string sealed_reply_body(const backend::ClientKeypair& pair, const std::string& plaintext) {
  const auto pk = crypto::base64_decode(pair.pk_b64).value();
  const auto enc = crypto::kyber1024::encapsulate(std::span<const std::uint8_t, 1568>(pk.data(), 1568));
  const auto key = crypto::hkdf_sha256(enc.shared_secret.bytes(), {}, "orbentis-pqc-v2-aead-key", 32).value();
  std::array<std::uint8_t, 12> nonce{};
  crypto::random_bytes(nonce);
  const std::vector<std::uint8_t> plain(plaintext.begin(), plaintext.end());
  const auto sealed = crypto::chacha20poly1305_seal(crypto::AeadKey(key.data(), 32), nonce, plain, pk).value();
  std::string body = "{\"ct_base64\":";
  wire::append_string(body, crypto::base64_encode(enc.ciphertext));
  body += ",\"nonce_base64\":";
  wire::append_string(body, crypto::base64_encode(nonce));
  body += ",\"data_base64\":";
  wire::append_string(body, crypto::base64_encode(sealed));
  return body + "}";
}

void ListReplyToPageAnswer(benchmark::State& state) {
  const std::string& plaintext = service().list_plaintext;
  const auto pair = backend::generate_client_keypair();
  const std::string body = sealed_reply_body(pair, plaintext);
  std::size_t answer_size = 0;
  for (auto _ : state) {
    auto sealed = wire::read_json<wire::EncResponse>(body);
    auto opened = backend::decrypt_response(pair, {sealed->ct_base64, sealed->nonce_base64, sealed->data_base64});
    auto list = wire::read_json<orders::ListResp>(*opened);
    if (!list || list->bestellungen.size() != kOrders) state.SkipWithError("the list did not read");
    const std::string answer = wire::write_json(list->bestellungen);
    answer_size = answer.size();
    benchmark::DoNotOptimize(answer.data());
  }
  state.counters["plaintext_KB"] = static_cast<double>(plaintext.size()) / 1000.0;
  state.counters["answer_KB"] = static_cast<double>(answer_size) / 1000.0;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plaintext.size()));
}
BENCHMARK(ListReplyToPageAnswer)->Unit(benchmark::kMillisecond);

void ListCommandAgainstService(benchmark::State& state) {
  auto& s = service();
  const auto rows = orders::order_commands();
  const auto& list = *std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row.name == "bestellungen_list"; });
  // The dispatcher reads the arguments by the row.
  const auto args = app::CommandArguments::read(wire::Value(wire::Object{{"archiviert", wire::Value(false)}}),
                                                list.name, list.arguments);
  for (auto _ : state) {
    auto answer = list.run(accounting::AccountingAccess{s.client}, *args);
    if (!answer) state.SkipWithError(answer.error().c_str());
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(ListCommandAgainstService)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
