#include "orders_session.hpp"

#include <unistd.h>

#include <atomic>
#include <stdexcept>

#include "wire/json_writer.hpp"

namespace quorvel::orders::testing {
namespace {

namespace fs = std::filesystem;

fs::path fresh_home() {
  static std::atomic<int> count{0};
  const fs::path home =
      fs::temp_directory_path() / ("quorvel-orders-" + std::to_string(getpid()) + "-" + std::to_string(count++));
  fs::remove_all(home);
  fs::create_directories(home);
  return home;
}

}  // namespace

Answer result(std::string json) { return {true, std::move(json)}; }

Answer rejection(std::string_view text) {
  std::string json;
  wire::append_string(json, text);
  return {false, std::move(json)};
}

OrdersSession::OrdersSession()
    : identity_(quorvel::testing::PeerProcess::start("tests/peers/identity/server.mjs",
                                                     {"--pki", quorvel::testing::test_pki_dir()})),
      accounting_("anna:Geheim-123"),
      home_(fresh_home()),
      headless_(QUORVEL_HEADLESS, {
                                      {"PATH", "/usr/bin:/bin"},
                                      {"HOME", home_.string()},
                                      {"QUORVEL_MIRAVEX_URL", "https://miravex.test"},
                                      {"QUORVEL_MIRAVEX_ADDR", "127.0.0.1"},
                                      {"QUORVEL_MIRAVEX_PORT", std::to_string(identity_.port())},
                                      {"QUORVEL_APP_KEY", "qvTestAppKey0123456789-_abcdefghijklmnopqrs"},
                                      {"QUORVEL_SOLVARIN_URL", accounting_.base_url()},
                                      {"QUORVEL_ORBENTIS_URL", "https://127.0.0.1:9"},
                                      {"QUORVEL_EXTRA_CA", quorvel::testing::test_pki_dir() + "/ca.pem"},
                                  }) {
  const auto signed_in = call("login", R"({"username":"anna","password":"Geheim-123"})");
  if (!signed_in.ok) throw std::runtime_error("login failed: " + signed_in.json);
  accounting_.clear_log();
}

OrdersSession::~OrdersSession() {
  std::error_code ignored;
  fs::remove_all(home_, ignored);
}

Answer OrdersSession::call(const std::string& command, const std::string& args_json) {
  const int id = next_id_++;
  const std::string line = headless_.call(id, command, args_json);
  // {"id":N,"ok":…} or {"id":N,"err":…}
  const std::string prefix = "{\"id\":" + std::to_string(id) + ",";
  const std::string rest = line.substr(prefix.size(), line.size() - prefix.size() - 1);
  if (rest.rfind("\"ok\":", 0) == 0) return result(rest.substr(5));
  if (rest.rfind("\"err\":", 0) == 0) return {false, rest.substr(6)};
  throw std::runtime_error("unexpected answer: " + line);
}

}  // namespace quorvel::orders::testing
