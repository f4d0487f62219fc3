#pragma once
// Trust anchors as parsed certificates. Parsing the built-in PEM costs far more than a TLS
// handshake on loopback, so the built-in set is parsed once per process and then only
// referenced; each connection still gets a fresh store filled from these certificates.

#include <memory>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace quorvel::net {

class AnchorCertificates {
 public:
  // Every certificate in `pem`; text between them is ignored. Fails when there is none or a
  // certificate block does not parse.
  static Result<std::shared_ptr<const AnchorCertificates>> parse(std::string_view pem);

  // The built-in anchors, parsed on first use and shared read-only from then on.
  static std::shared_ptr<const AnchorCertificates> builtin();

  ~AnchorCertificates();
  AnchorCertificates(const AnchorCertificates&) = delete;
  AnchorCertificates& operator=(const AnchorCertificates&) = delete;

  std::size_t size() const;

  // Adds every certificate to an OpenSSL X509_STORE (passed untyped to keep OpenSSL out of
  // this header). Returns false when the store refuses one.
  bool add_to(void* x509_store) const;

 private:
  AnchorCertificates() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// What one client trusts: the built-in set (or the system's store) and, for tests, an extra set.
struct AnchorSet {
  std::shared_ptr<const AnchorCertificates> base;   // none when the system's store is the base
  std::shared_ptr<const AnchorCertificates> extra;  // none without an extra anchor file

  bool add_to(void* x509_store) const {
    return (!base || base->add_to(x509_store)) && (!extra || extra->add_to(x509_store));
  }
};

}  // namespace quorvel::net
