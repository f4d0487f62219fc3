#include "crypto/minisign.hpp"

#include "crypto/base64.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

namespace quorvel::crypto {
namespace {

using testing::Bytes;
using testing::read_vector_file;

// The settings and manifests carry the files' texts in Base64.
std::string fixture_base64(const std::string& name) {
  const std::string text = read_vector_file("minisign/" + name);
  return base64_encode(Bytes(text.begin(), text.end()));
}
std::string text_base64(const std::string& text) { return base64_encode(Bytes(text.begin(), text.end())); }

// Replaces line `index` of a text.
std::string with_line(const std::string& text, std::size_t index, const std::string& line) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  lines.at(index) = line;
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// A prehashed signature relabelled as a legacy one: the algorithm byte is not covered by the
// signature, so only the verification itself can refuse it.
std::string downgraded_signature() {
  const std::string text = read_vector_file("minisign/prehashed.minisig");
  std::istringstream in(text);
  std::string comment, line;
  std::getline(in, comment);
  std::getline(in, line);
  Bytes blob = *base64_decode(line);
  blob[1] = 'd';
  return text_base64(with_line(text, 1, base64_encode(blob)));
}

TEST(Minisign, VerifiesWhatTheMinisignToolSigned) {
  const std::string data_text = read_vector_file("minisign/package.bin");
  const Bytes data(data_text.begin(), data_text.end());
  Bytes tampered = data;
  tampered[500] ^= 0x20;
  std::string crlf;
  for (const char c : read_vector_file("minisign/legacy.minisig")) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);

  const std::string key = fixture_base64("key.pub");
  struct Case {
    const char* name;
    std::string key, signature;
    const Bytes& data;
    const char* error;  // null: verifies
  };
  const Case cases[] = {
      {"prehashed", key, fixture_base64("prehashed.minisig"), data, nullptr},
      {"legacy", key, fixture_base64("legacy.minisig"), data, nullptr},
      {"legacy with CRLF lines", key, text_base64(crlf), data, nullptr},
      {"other key, its own public key", fixture_base64("other.pub"), fixture_base64("other_key.minisig"), data, nullptr},
      {"prehashed, tampered data", key, fixture_base64("prehashed.minisig"), tampered, "the signature does not match the data"},
      {"legacy, tampered data", key, fixture_base64("legacy.minisig"), tampered, "the signature does not match the data"},
      {"signed with another key", key, fixture_base64("other_key.minisig"), data,
       "the signature was made with another key (key id mismatch)"},
      {"another key's signature under our key id", key, fixture_base64("relabelled.minisig"), data,
       "the signature does not match the data"},
      {"prehashed relabelled as legacy", key, downgraded_signature(), data, "the signature does not match the data"},
      {"trusted comment changed", key, fixture_base64("changed_comment.minisig"), data,
       "the trusted comment does not match its signature"},
  };
  for (const auto& c : cases) {
    const Status status = verify_minisign(c.key, c.signature, c.data);
    if (c.error == nullptr) {
      EXPECT_TRUE(status) << c.name << ": " << status.error();
    } else {
      ASSERT_FALSE(status) << c.name;
      EXPECT_EQ(status.error(), c.error) << c.name;
    }
  }
}

TEST(Minisign, RefusesTextsThatAreNotKeysOrSignatures) {
  const Bytes data = {1, 2, 3};
  const std::string key_text = read_vector_file("minisign/key.pub");
  const std::string signature_text = read_vector_file("minisign/prehashed.minisig");
  const std::string key = text_base64(key_text), signature = text_base64(signature_text);
  const std::string key_line = key_text.substr(key_text.find('\n') + 1);

  struct Case {
    const char* name;
    std::string key, signature;
    const char* error_start;
  };
  const Case cases[] = {
      {"key not Base64", "kein Base64", signature, "the public key is not Base64: "},
      {"signature cut by one character", key, signature.substr(0, signature.size() - 1), "the signature is not Base64: "},
      {"key without its comment line", text_base64(key_line), signature, "invalid public key: "},
      {"signature file given as key", signature, signature, "invalid public key: "},
      {"key line cut short", text_base64(with_line(key_text, 1, key_line.substr(0, 40))), signature, "invalid public key: "},
      {"signature without trusted comment", key, text_base64(with_line(signature_text, 2, "comment: x")), "invalid signature: "},
      {"signature of three lines", key, text_base64(signature_text.substr(0, signature_text.rfind('\n', signature_text.size() - 2) + 1)),
       "invalid signature: "},
      {"global signature missing", key, text_base64(with_line(signature_text, 3, "")), "invalid signature: "},
      {"unknown algorithm", key, text_base64(with_line(signature_text, 1, base64_encode(Bytes(74, 'X')))), "invalid signature: "},
  };
  for (const auto& c : cases) {
    const Status status = verify_minisign(c.key, c.signature, data);
    ASSERT_FALSE(status) << c.name;
    EXPECT_TRUE(status.error().starts_with(c.error_start)) << c.name << ": " << status.error();
  }
}

}  // namespace
}  // namespace quorvel::crypto
