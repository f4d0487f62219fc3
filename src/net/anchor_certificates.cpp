#include "net/anchor_certificates.hpp"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <vector>

#include "net/trust_anchors.hpp"

namespace quorvel::net {

struct AnchorCertificates::Impl {
  std::vector<X509*> certificates;
  ~Impl() {
    for (X509* c : certificates) X509_free(c);
  }
};

AnchorCertificates::~AnchorCertificates() = default;

Result<std::shared_ptr<const AnchorCertificates>> AnchorCertificates::parse(std::string_view pem) {
  std::shared_ptr<AnchorCertificates> anchors(new AnchorCertificates());
  anchors->impl_ = std::make_unique<Impl>();
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  if (bio == nullptr) return Err{std::string("Vertrauensanker: kein Speicher")};
  for (;;) {
    X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    if (certificate == nullptr) break;
    anchors->impl_->certificates.push_back(certificate);
  }
  // The loop ends at the end of the text (no start line found) or at a block that is broken.
  const unsigned long error = ERR_peek_last_error();
  const bool clean_end = ERR_GET_LIB(error) == ERR_LIB_PEM && ERR_GET_REASON(error) == PEM_R_NO_START_LINE;
  ERR_clear_error();
  BIO_free(bio);
  if (!clean_end) return Err{std::string("Vertrauensanker: ein Zertifikat ist nicht lesbar")};
  if (anchors->impl_->certificates.empty()) return Err{std::string("Vertrauensanker: kein Zertifikat gefunden")};
  return std::shared_ptr<const AnchorCertificates>(std::move(anchors));
}

std::shared_ptr<const AnchorCertificates> AnchorCertificates::builtin() {
  // The committed snapshot always parses (a test reads every anchor); were it ever broken, an
  // empty set would make every connection fail rather than trust anything else.
  static const std::shared_ptr<const AnchorCertificates> parsed = [] {
    auto anchors = parse(builtin_trust_anchors_pem());
    if (anchors) return *anchors;
    std::shared_ptr<AnchorCertificates> none(new AnchorCertificates());
    none->impl_ = std::make_unique<Impl>();
    return std::shared_ptr<const AnchorCertificates>(std::move(none));
  }();
  return parsed;
}

std::size_t AnchorCertificates::size() const { return impl_->certificates.size(); }

bool AnchorCertificates::add_to(void* x509_store) const {
  auto* store = static_cast<X509_STORE*>(x509_store);
  for (X509* c : impl_->certificates) {
    if (X509_STORE_add_cert(store, c) != 1) {
      // The same root twice (an extra anchor that is also built in) is no failure.
      const unsigned long error = ERR_peek_last_error();
      ERR_clear_error();
      if (ERR_GET_REASON(error) != X509_R_CERT_ALREADY_IN_HASH_TABLE) return false;
    }
  }
  return true;
}

}  // namespace quorvel::net
