/*
 * Checks how certificate text becomes trust anchors, and that a bad anchor file stops a client
 * from being built. The built-in text is counted by its BEGIN lines and compared with the parsed
 * set. Hand-made variants of the test CA then go through the parser, and the last test takes a
 * file of plain words through the TLS configuration into the client build.
 */
#include "net/anchor_certificates.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "net/https_client.hpp"
#include "net/trust_anchors.hpp"
#include "peer_process.hpp"

namespace quorvel::net {
namespace {

std::string test_ca_pem() {
  std::ifstream in(testing::test_pki_dir() + "/ca.pem");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int count_of(std::string_view text, std::string_view needle) {
  int n = 0;
  for (auto at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

TEST(AnchorCertificates, EveryBuiltInAnchorParses) {
  const std::string_view pem = builtin_trust_anchors_pem();
  const int blocks = count_of(pem, "-----BEGIN CERTIFICATE-----");
  EXPECT_GT(blocks, 100);
  // Equal numbers mean no block was dropped or merged while parsing; the comment line in the text
  // has to state the same number.
  EXPECT_EQ(AnchorCertificates::builtin()->size(), static_cast<std::size_t>(blocks));
  EXPECT_NE(pem.find("# Anchors: " + std::to_string(blocks) + "\n"), std::string_view::npos);
}

TEST(AnchorCertificates, TextWithoutAWholeCertificateIsRefused) {
  const std::string ca = test_ca_pem();
  // Leaves out eight characters at the middle: a text of 1000 would keep 0 to 499 and 508 to 999.
  // The BEGIN and END lines survive, so the damage lies inside the block.
  const std::string broken = ca.substr(0, ca.size() / 2) + ca.substr(ca.size() / 2 + 8);
  const struct {
    const char* name;
    std::string pem;
    bool parses;
  } cases[] = {
      {"one certificate", ca, true},
      {"comments around it", "# a comment\n" + ca + "\ntrailing words\n", true},
      {"twice", ca + ca, true},
      {"empty", "", false},
      {"only words", "no certificate here\n", false},
      {"a damaged block", broken, false},
      {"a good one, then a damaged one", ca + broken, false},
  };
  for (const auto& c : cases) {
    auto parsed = AnchorCertificates::parse(c.pem);
    EXPECT_EQ(parsed.ok(), c.parses) << c.name;
  }
}

TEST(AnchorCertificates, AnExtraAnchorFileThatHoldsNoCertificateFailsTheClientBuild) {
  const std::string path = ::testing::TempDir() + "/not-a-ca.pem";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // build reads it.
  std::ofstream(path) << "not a certificate\n";
  auto built = HttpsClient::build({.tls = tls_client_config(path)});
  ASSERT_FALSE(built);
  EXPECT_NE(built.error().find(path), std::string::npos) << built.error();
}

}  // namespace
}  // namespace quorvel::net
