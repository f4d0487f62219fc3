#include "net/url_reference.hpp"

#include <curl/curl.h>

#include <memory>

namespace quorvel::net {
namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

}  // namespace

std::optional<std::string> resolve_reference(const std::string& base, const std::string& reference) {
  // libcurl reads C strings: a NUL would cut the reference short and name another URL.
  if (base.find('\0') != std::string::npos || reference.find('\0') != std::string::npos) return std::nullopt;
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url) return std::nullopt;
  // Any scheme is parsed, so that the caller can tell "not https" from "no URL".
  constexpr unsigned flags = CURLU_NON_SUPPORT_SCHEME;
  if (curl_url_set(url.get(), CURLUPART_URL, base.c_str(), flags) != CURLUE_OK) return std::nullopt;
  // Set on a handle that holds a URL already, a relative reference is resolved against it.
  if (curl_url_set(url.get(), CURLUPART_URL, reference.c_str(), flags) != CURLUE_OK) return std::nullopt;
  char* text = nullptr;
  if (curl_url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK) return std::nullopt;
  std::string resolved(text);
  curl_free(text);
  return resolved;
}

}  // namespace quorvel::net
