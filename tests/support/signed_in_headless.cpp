#include "signed_in_headless.hpp"

#include <stdexcept>

#include "sign_in_environment.hpp"
#include "wire/json_writer.hpp"

namespace quorvel::testing {

Answer result(std::string json) { return {true, std::move(json)}; }

Answer rejection(std::string_view text) {
  std::string json;
  wire::append_string(json, text);
  return {false, std::move(json)};
}

SignedInHeadless::SignedInHeadless()
    : identity_(PeerProcess::start("tests/peers/identity/server.mjs", {"--pki", test_pki_dir()})),
      accounting_("anna:Geheim-123"),
      headless_(QUORVEL_HEADLESS, sign_in_environment(home_.path(), identity_.port(), accounting_.base_url())) {
  const auto signed_in = call("login", R"({"username":"anna","password":"Geheim-123"})");
  if (signed_in != result(R"({"username":"Anna","groups":["staff","netz"]})")) {
    throw std::runtime_error("login failed: " + signed_in.json);
  }
  accounting_.clear_log();
}

Answer SignedInHeadless::call(const std::string& command, const std::string& args_json) {
  const int id = next_id_++;
  const std::string line = headless_.call(id, command, args_json);
  // {"id":N,"ok":…} or {"id":N,"err":…}
  const std::string prefix = "{\"id\":" + std::to_string(id) + ",";
  const std::string rest = line.substr(prefix.size(), line.size() - prefix.size() - 1);
  if (rest.rfind("\"ok\":", 0) == 0) return result(rest.substr(5));
  if (rest.rfind("\"err\":", 0) == 0) return {false, rest.substr(6)};
  throw std::runtime_error("unexpected answer: " + line);
}

}  // namespace quorvel::testing
