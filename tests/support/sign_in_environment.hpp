#pragma once
// The environment quorvel-headless runs under in the tests, and nothing of the test's own: its
// home folder, the identity server it signs in at (a simulated one on loopback, reached as
// miravex.test and trusted through the test PKI) and the accounting service Solvarin. Orbentis
// points where nothing listens, so that no request may ever go there unnoticed.
//
//   HeadlessSession session(QUORVEL_HEADLESS, sign_in_environment(home, identity.port(), accounting.base_url()));

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace quorvel::testing {

std::map<std::string, std::string> sign_in_environment(const std::filesystem::path& home, std::uint16_t identity_port,
                                                       const std::string& solvarin_url);

}  // namespace quorvel::testing
