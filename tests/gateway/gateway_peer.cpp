#include "gateway_peer.hpp"

#include <openssl/evp.h>
#include <strings.h>

#include <chrono>
#include <stdexcept>

#include "crypto/base64.hpp"
#include "wire/json_writer.hpp"
#include "wire/value_reader.hpp"

namespace quorvel::gateway::testing {

namespace {

std::string text_member(const wire::Value& v, const char* key) {
  const auto* m = v.find(key);
  return m != nullptr && m->is_string() ? m->as_string() : std::string();
}

}  // namespace

std::optional<std::string> LoggedRequest::header(const std::string& name) const {
  for (const auto& [n, v] : headers) {
    if (strcasecmp(n.c_str(), name.c_str()) == 0) return v;
  }
  return std::nullopt;
}

GatewayPeer::GatewayPeer(const std::vector<std::string>& extra_args)
    : process_([&] {
        std::vector<std::string> args = {"--pki", quorvel::testing::test_pki_dir()};
        args.insert(args.end(), extra_args.begin(), extra_args.end());
        return quorvel::testing::PeerProcess::start("tests/peers/identity/server.mjs", args);
      }()) {
  for (std::size_t i = 0; i < key_.size(); ++i) key_[i] = static_cast<std::uint8_t>(0xA0 + i);
  std::string order = R"({"op":"device","device_id":)";
  wire::append_string(order, kDeviceId);
  order += R"(,"k_dev_b64":")" + crypto::base64_encode(key_) + "\"}";
  process_.order(order);
}

wire::Gespeichert GatewayPeer::add_device(const std::string& device_id, std::uint8_t key_byte) {
  auto stored = record();
  stored.device_id = device_id;
  stored.k_dev_b64 = crypto::base64_encode(std::vector<std::uint8_t>(key_.size(), key_byte));
  std::string order = R"({"op":"device","device_id":)";
  wire::append_string(order, device_id);
  order += R"(,"k_dev_b64":")" + stored.k_dev_b64 + "\"}";
  process_.order(order);
  return stored;
}

void GatewayPeer::add_account(const std::string& name, const std::string& password) {
  std::string order = R"({"op":"account","name":)";
  wire::append_string(order, name);
  order += R"(,"password":)";
  wire::append_string(order, password);
  process_.order(order + "}");
}

identity::IdentityConfig GatewayPeer::config() const {
  return {"https://miravex.test", "127.0.0.1", process_.port(), kAppKey, quorvel::testing::test_pki_dir() + "/ca.pem"};
}

wire::Gespeichert GatewayPeer::record(std::optional<std::uint64_t> expires) const {
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  return {"Anna", kDeviceId, crypto::base64_encode(key_),
          expires ? *expires : static_cast<std::uint64_t>(now.count()) + 3600};
}

void GatewayPeer::fault(const std::string& path, const std::string& fault_json) {
  std::string order = R"({"op":"fault","path":)";
  wire::append_string(order, path);
  process_.order(order + ",\"fault\":" + fault_json + "}");
}

std::vector<LoggedRequest> GatewayPeer::log() {
  auto parsed = wire::parse_value(process_.order(R"({"op":"log"})"));
  if (!parsed || !parsed->is_array()) throw std::runtime_error("the peer's log is no JSON array");
  std::vector<LoggedRequest> out;
  for (const auto& e : parsed->as_array()) {
    LoggedRequest r;
    if (const auto* at = e.find("at"); at != nullptr && at->is_integer()) {
      r.at_ms = at->is_unsigned() ? static_cast<std::int64_t>(at->as_unsigned()) : at->as_signed();
    }
    r.method = text_member(e, "method");
    r.url = text_member(e, "url");
    r.body = text_member(e, "body");
    if (const auto* p = e.find("plaintext"); p != nullptr && p->is_string()) r.plaintext = p->as_string();
    r.device_id = text_member(e, "device_id");
    if (const auto* closed = e.find("closed_at"); closed != nullptr && closed->is_integer()) {
      r.closed_at_ms = closed->is_unsigned() ? static_cast<std::int64_t>(closed->as_unsigned()) : closed->as_signed();
    }
    if (const auto* f = e.find("frames"); f != nullptr && f->is_array()) {
      for (const auto& hash : f->as_array()) r.frames.push_back(hash.as_string());
    }
    if (const auto* h = e.find("headers"); h != nullptr && h->is_array()) {
      const auto& raw = h->as_array();
      for (std::size_t i = 0; i + 1 < raw.size(); i += 2) r.headers.emplace_back(raw[i].as_string(), raw[i + 1].as_string());
    }
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<LoggedRequest> GatewayPeer::requests(const std::string& path) {
  std::vector<LoggedRequest> out;
  for (auto& r : log()) {
    if (r.url.substr(0, r.url.find('?')) == path) out.push_back(std::move(r));
  }
  return out;
}

std::string sha256_hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 0x0F];
  }
  return out;
}

}  // namespace quorvel::gateway::testing
