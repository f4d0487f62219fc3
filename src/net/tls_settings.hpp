#pragma once
// The one TLS client configuration every HTTPS connection of the program uses.

#include <string>
#include <string_view>

namespace quorvel::net {

// Which roots a connection starts from. The program's own services are checked against the
// built-in snapshot alone; the updater takes the system's store, as any download of the
// operating system would.
enum class TrustBase { builtin, system_store };

struct TlsSettings {
  TrustBase base = TrustBase::builtin;
  // Built-in roots (PEM), used when `base` is `builtin`. Chain and host name are always verified;
  // there is no switch to turn verification off and no revocation checking.
  std::string_view anchors_pem;
  // A PEM file whose certificates are trusted in addition to the base roots; empty: none.
  // Only tests and the local development stack set it.
  std::string extra_anchor_file;

  // TLS 1.2 suites in order of preference (OpenSSL names). TLS 1.3 suites and groups likewise.
  static constexpr std::string_view tls12_ciphers =
      "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:"
      "ECDHE-RSA-AES128-GCM-SHA256:ECDHE-RSA-AES256-GCM-SHA384:ECDHE-RSA-CHACHA20-POLY1305";
  static constexpr std::string_view tls13_ciphers =
      "TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256";
  static constexpr std::string_view groups = "X25519:P-256:P-384";
};

// Builds the settings anew on every call; nothing is shared between clients.
TlsSettings tls_client_config(std::string extra_anchor_file = {});

// The same, starting from the system's trust store (OpenSSL's default certificate file and
// folder, which SSL_CERT_FILE and SSL_CERT_DIR may point elsewhere) in place of the built-in roots.
TlsSettings tls_system_store_config(std::string extra_anchor_file = {});

}  // namespace quorvel::net
