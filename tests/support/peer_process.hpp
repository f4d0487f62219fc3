#pragma once
// Starts a simulated service (a Node script under tests/peers/) for one test and talks to it.
// The script prints {"listening":PORT} as its first line on stdout and then answers orders sent
// on stdin, one JSON object a line, with {"id":N,"ok":VALUE}. Closing stdin ends it.
//
//   auto peer = PeerProcess::start("tests/peers/identity/server.mjs", {"--pki", test_pki_dir()});
//   std::string log = peer.order(R"({"op":"log"})");  // the raw JSON text of VALUE

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::testing {

class PeerProcess {
 public:
  // `script` is relative to the source tree. Throws std::runtime_error when the peer does not
  // come up within `wait`.
  static PeerProcess start(const std::string& script, const std::vector<std::string>& args,
                           std::chrono::milliseconds wait = std::chrono::seconds(15));

  PeerProcess(PeerProcess&& other) noexcept;
  PeerProcess& operator=(PeerProcess&&) = delete;
  PeerProcess(const PeerProcess&) = delete;
  ~PeerProcess();

  std::uint16_t port() const { return port_; }

  // Sends one order (a JSON object text without "id") and returns the raw JSON text of its
  // answer's "ok" value. Throws std::runtime_error when no answer comes.
  std::string order(const std::string& json_object);

 private:
  PeerProcess() = default;
  std::string read_line(std::chrono::milliseconds wait);

  pid_t pid_ = -1;
  int to_peer_ = -1;
  int from_peer_ = -1;
  std::uint16_t port_ = 0;
  int next_id_ = 1;
  std::string buffered_;
};

// The source tree's root, and the folder with the test PKI that the ctest fixture makes
// (see tests/peers/tls/make-test-pki.sh).
std::string source_dir();
std::string test_pki_dir();

// The text of a string member `key` in a flat JSON text, or "" when absent. Good enough for the
// peers' own answers, whose strings hold no escaped quotes.
std::string json_string_member(const std::string& json, const std::string& key);

}  // namespace quorvel::testing
