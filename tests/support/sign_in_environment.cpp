#include "sign_in_environment.hpp"

#include "peer_process.hpp"

namespace quorvel::testing {

std::map<std::string, std::string> sign_in_environment(const std::filesystem::path& home, std::uint16_t identity_port,
                                                       const std::string& solvarin_url) {
  return {
      {"PATH", "/usr/bin:/bin"},
      {"HOME", home.string()},
      {"QUORVEL_MIRAVEX_URL", "https://miravex.test"},
      {"QUORVEL_MIRAVEX_ADDR", "127.0.0.1"},
      {"QUORVEL_MIRAVEX_PORT", std::to_string(identity_port)},
      {"QUORVEL_APP_KEY", "qvTestAppKey0123456789-_abcdefghijklmnopqrs"},  // the simulated services' default
      {"QUORVEL_SOLVARIN_URL", solvarin_url},
      {"QUORVEL_ORBENTIS_URL", "https://127.0.0.1:9"},
      {"QUORVEL_EXTRA_CA", test_pki_dir() + "/ca.pem"},
  };
}

}  // namespace quorvel::testing
