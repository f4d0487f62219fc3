#include "backend/envelope.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "crypto/base64.hpp"

namespace quorvel::backend {
namespace {

std::string b64_of(std::size_t n, std::uint8_t fill = 0) {
  return crypto::base64_encode(std::vector<std::uint8_t>(n, fill));
}

TEST(Envelope, KeypairHasTheRoundThreeSizes) {
  const auto pair = generate_client_keypair();
  EXPECT_EQ(pair.pk_b64.size(), 2092u);
  EXPECT_EQ(crypto::base64_decode(pair.pk_b64)->size(), kKyberPublicKeyBytes);
  EXPECT_EQ(pair.sk.size(), crypto::kyber1024::kSecretKeySize);
  EXPECT_NE(generate_client_keypair().pk_b64, pair.pk_b64);
}

TEST(Envelope, RequestRefusesAServerKeyOfTheWrongForm) {
  const auto pair = generate_client_keypair();
  const struct {
    std::string key;
    std::string error;
  } cases[] = {
      {b64_of(1567), "Server-Pubkey falsche Länge"},
      {b64_of(1569), "Server-Pubkey falsche Länge"},
      {"", "Server-Pubkey falsche Länge"},
      {"QR==", "Server-Pubkey decode: " + crypto::base64_decode("QR==").error()},
      {pair.pk_b64 + "\n", "Server-Pubkey decode: " + crypto::base64_decode(pair.pk_b64 + "\n").error()},
  };
  for (const auto& c : cases) {
    auto request = encrypt_request(c.key, "{}", pair);
    ASSERT_FALSE(request) << c.key;
    EXPECT_EQ(request.error(), c.error);
  }
}

TEST(Envelope, EverySealIsFresh) {
  const auto server = generate_client_keypair();
  const auto pair = generate_client_keypair();
  auto first = encrypt_request(server.pk_b64, "{}", pair);
  auto second = encrypt_request(server.pk_b64, "{}", pair);
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(first->client_pk, pair.pk_b64);
  EXPECT_EQ(crypto::base64_decode(first->server_ct)->size(), kKyberCiphertextBytes);
  EXPECT_EQ(crypto::base64_decode(first->nonce)->size(), 12u);
  EXPECT_EQ(crypto::base64_decode(first->data)->size(), 18u);
  EXPECT_NE(first->server_ct, second->server_ct);
  EXPECT_NE(first->nonce, second->nonce);
  EXPECT_NE(first->data, second->data);
  EXPECT_EQ(write_enc_request({"a", "b", "c", "d"}), R"({"client_pk":"a","server_ct":"b","nonce":"c","data":"d"})");
}

// Replies that fail before any key is needed, and their order of precedence: all three members
// are decoded first, then our own key, and only then are lengths looked at.
TEST(Envelope, ReplyErrorsInTheirOrder) {
  const auto pair = generate_client_keypair();
  const std::string ct = b64_of(kKyberCiphertextBytes, 3);
  const std::string nonce = b64_of(12);
  const std::string data = b64_of(40);
  ClientKeypair broken{"not base64!", crypto::kyber1024::SecretKey(pair.sk.bytes())};
  const struct {
    const char* name;
    const ClientKeypair& pair;
    std::string ct, nonce, data;
    std::string error;
  } cases[] = {
      {"ct not Base64", pair, "%%%", "%%%", "%%%", "CT decode"},
      {"ct with non-canonical padding", pair, "QR==", nonce, data, "CT decode"},
      {"bad nonce beats a short ct", pair, b64_of(1500), "%%%", data, "Nonce decode"},
      {"data not Base64", pair, b64_of(1500), b64_of(16), "AAA", "Data decode"},
      {"own key not Base64", broken, b64_of(1500), b64_of(16), data, "PK decode"},
      {"short ct", pair, b64_of(1500), b64_of(16), data, "CT falsche Länge"},
      {"long ct", pair, b64_of(1569), nonce, data, "CT falsche Länge"},
      {"16-byte nonce", pair, ct, b64_of(16), data, "Nonce falsche Länge"},
      {"empty nonce", pair, ct, "", data, "Nonce falsche Länge"},
      {"data shorter than a tag", pair, ct, nonce, b64_of(15), "Entschlüsselung fehlgeschlagen"},
      {"data that does not authenticate", pair, ct, nonce, data, "Entschlüsselung fehlgeschlagen"},
  };
  for (const auto& c : cases) {
    auto text = decrypt_response(c.pair, {c.ct, c.nonce, c.data});
    ASSERT_FALSE(text) << c.name;
    EXPECT_EQ(text.error(), c.error) << c.name;
  }
}

}  // namespace
}  // namespace quorvel::backend
