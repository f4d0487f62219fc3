#include "net/tls_settings.hpp"

#include "net/trust_anchors.hpp"

namespace quorvel::net {

TlsSettings tls_client_config(std::string extra_anchor_file) {
  TlsSettings settings;
  settings.anchors_pem = builtin_trust_anchors_pem();
  settings.extra_anchor_file = std::move(extra_anchor_file);
  return settings;
}

TlsSettings tls_system_store_config(std::string extra_anchor_file) {
  TlsSettings settings;
  settings.base = TrustBase::system_store;
  settings.extra_anchor_file = std::move(extra_anchor_file);
  return settings;
}

}  // namespace quorvel::net
