#include "net/https_client.hpp"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "net/library_start.hpp"
#include "net/media_type.hpp"
#include "net/reply_limits.hpp"
#include "net/token.hpp"
#include "net/trust_anchors.hpp"

namespace quorvel::net {

namespace {

struct EasyDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct MimeDeleter {
  void operator()(curl_mime* m) const { curl_mime_free(m); }
};

bool starts_with_ci(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && strncasecmp(s.data(), prefix.data(), prefix.size()) == 0;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// Visible characters, blanks and tabs, and bytes of UTF-8 text; no other control characters.
bool is_header_value(std::string_view value) {
  for (const unsigned char c : value) {
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
  }
  return true;
}

// What one transfer hears from libcurl, step by step: the head line by line, then the body chunk
// by chunk. The callbacks only hand their bytes over; a step that answers false stops the transfer.
class Transfer {
 public:
  Transfer(const std::function<bool(const ResponseHead&)>& on_head,
           const std::function<bool(std::string_view)>& on_chunk, std::optional<std::uint64_t> body_limit)
      : on_head_(on_head), on_chunk_(on_chunk), body_limit_(body_limit) {}

  // libcurl hands every header line of every response, interim ones included; only the final
  // response's headers are kept.
  bool take_header_line(std::string_view line) {
    if (starts_with_ci(line, "HTTP/")) return take_status_line(line);
    if (trim(line).empty()) return end_of_head();
    const auto colon = line.find(':');
    if (colon != std::string_view::npos) {
      head_.headers.push_back({std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1)))});
    }
    return true;
  }

  bool take_body(std::string_view chunk) {
    if (body_limit_ && chunk.size() > *body_limit_ - received_) {
      too_large_ = true;
      return false;
    }
    received_ += chunk.size();
    if (on_chunk_ && !on_chunk_(chunk)) {
      stopped_ = true;
      return false;
    }
    return true;
  }

  // After the transfer, for a reply whose blank line never reached us (a body-less reply).
  void finish_head() {
    if (head_done_) return;
    head_done_ = true;
    if (on_head_) (void)on_head_(head_);
  }

  bool head_done() const { return head_done_; }
  bool stopped() const { return stopped_; }      // a handler asked to stop: not an error
  bool too_large() const { return too_large_; }  // the body passed its limit, or declared that it would
  std::optional<std::uint64_t> body_limit() const { return body_limit_; }
  ResponseHead take_head() { return std::move(head_); }

 private:
  // A new response begins (an interim 1xx one may come before the real one).
  bool take_status_line(std::string_view line) {
    head_ = {};
    const auto sp = line.find(' ');
    if (sp != std::string_view::npos && line.size() >= sp + 4) {
      int code = 0;
      for (size_t i = sp + 1; i < sp + 4; ++i) {
        if (line[i] < '0' || line[i] > '9') return false;
        code = code * 10 + (line[i] - '0');
      }
      head_.status = code;
    }
    return true;
  }

  // The final head is complete: its reader decides whether the body is read at all.
  bool end_of_head() {
    if (head_.status < 200 || head_done_) return true;
    head_done_ = true;
    if (on_head_ && !on_head_(head_)) {
      stopped_ = true;
      return false;
    }
    // Only a body that will be read is held to its limit.
    if (declares_too_much()) {
      too_large_ = true;
      return false;
    }
    return true;
  }

  bool declares_too_much() const {
    const auto length = head_.header("Content-Length");
    if (!body_limit_ || !length) return false;
    std::uint64_t declared = 0;
    const auto [end, ec] = std::from_chars(length->data(), length->data() + length->size(), declared);
    // A length too large for 64 bits is too large for any limit.
    return ec == std::errc::result_out_of_range || (ec == std::errc{} && declared > *body_limit_);
  }

  const std::function<bool(const ResponseHead&)>& on_head_;
  const std::function<bool(std::string_view)>& on_chunk_;
  std::optional<std::uint64_t> body_limit_;  // none: a stream, bounded by its reader
  ResponseHead head_;
  std::uint64_t received_ = 0;
  bool head_done_ = false;
  bool stopped_ = false;
  bool too_large_ = false;
};

// Sets the options of one request and keeps the first failure: libcurl refuses an option when it
// runs out of memory, and a request without its proxy override, its protocol restriction or its
// certificate checks must never go out. `refuse` lets tests play libcurl's refusal.
class EasyOptions {
 public:
  EasyOptions(CURL* easy, const std::function<bool(std::string_view)>& refuse) : easy_(easy), refuse_(refuse) {}

  template <class Value>
  void set(std::string_view name, CURLoption option, Value value) {
    if (failed_) return;
    check(name, refuse_ && refuse_(name) ? CURLE_OUT_OF_MEMORY : curl_easy_setopt(easy_, option, value));
  }
  void check(std::string_view name, CURLcode code) {
    if (code != CURLE_OK && !failed_) {
      failed_ = name;
      code_ = code;
    }
  }
  void fail(std::string_view name, CURLcode code) { check(name, code); }

  std::optional<HttpError> failure() const {
    if (!failed_) return std::nullopt;
    return HttpError{HttpError::Stage::Send, false,
                     "libcurl-Option " + std::string(*failed_) + " nicht gesetzt: " + curl_easy_strerror(code_)};
  }

 private:
  CURL* easy_;
  const std::function<bool(std::string_view)>& refuse_;
  std::optional<std::string_view> failed_;
  CURLcode code_ = CURLE_OK;
};

// Every option goes through here, named as libcurl names it.
#define SET(option, value) set.set(#option, option, value)

size_t on_header_line(char* data, size_t size, size_t count, void* user) {
  const size_t n = size * count;
  return static_cast<Transfer*>(user)->take_header_line(std::string_view(data, n)) ? n : 0;
}

size_t on_body_bytes(char* data, size_t size, size_t count, void* user) {
  const size_t n = size * count;
  return static_cast<Transfer*>(user)->take_body(std::string_view(data, n)) ? n : 0;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& cancelled = *static_cast<const std::function<bool()>*>(user);
  return cancelled() ? 1 : 0;
}

// The bytes of one form part as libcurl reads them: in pieces, straight from where they lie.
struct PartReader {
  const char* data = nullptr;
  std::size_t size = 0;
  std::size_t offset = 0;
};

size_t read_part(char* buffer, size_t size, size_t count, void* user) {
  auto& part = *static_cast<PartReader*>(user);
  const std::size_t n = std::min(size * count, part.size - part.offset);
  std::memcpy(buffer, part.data + part.offset, n);
  part.offset += n;
  return n;
}

int seek_part(void* user, curl_off_t offset, int origin) {
  auto& part = *static_cast<PartReader*>(user);
  if (origin != SEEK_SET || offset < 0 || static_cast<std::size_t>(offset) > part.size) return CURL_SEEKFUNC_CANTSEEK;
  part.offset = static_cast<std::size_t>(offset);
  return CURL_SEEKFUNC_OK;
}

PartReader reader_of(const PartContent& content) {
  if (const auto* owned = std::get_if<std::string>(&content)) return {owned->data(), owned->size(), 0};
  const auto& borrowed = std::get<std::span<const std::uint8_t>>(content);
  return {reinterpret_cast<const char*>(borrowed.data()), borrowed.size(), 0};
}

// libcurl takes names as C strings: a NUL would cut the name short, so it travels as %00, the
// way libcurl itself writes a quote or a line break in a name.
std::string part_header_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\0') out += "%00";
    else out += c;
  }
  return out;
}

Result<std::string, std::string> read_anchor_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Err{"zusätzliche Vertrauensanker nicht lesbar: " + path + ": " + std::strerror(errno)};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces whatever store libcurl prepared for this connection with a fresh one that holds our
// anchors and nothing else: with the built-in base no system bundle, no system directory, no
// OpenSSL default paths; with the system base exactly OpenSSL's default paths.
// Also drops the key-log hook libcurl installs when SSLKEYLOGFILE is set in the environment: the
// session secrets of our connections are never written anywhere.
CURLcode on_ssl_context(CURL*, void* ssl_ctx, void* anchor_set) {
  SSL_CTX_set_keylog_callback(static_cast<SSL_CTX*>(ssl_ctx), nullptr);
  const auto& anchors = *static_cast<const AnchorSet*>(anchor_set);
  X509_STORE* store = X509_STORE_new();
  if (store == nullptr) return CURLE_OUT_OF_MEMORY;
  // A missing default file or folder is no error here: the handshake then fails to verify.
  if (!anchors.base) (void)X509_STORE_set_default_paths(store);
  ERR_clear_error();
  if (!anchors.add_to(store)) {
    X509_STORE_free(store);
    return CURLE_SSL_CACERT_BADFILE;
  }
  SSL_CTX_set_cert_store(static_cast<SSL_CTX*>(ssl_ctx), store);  // takes ownership
  return CURLE_OK;
}

// What no option can mend: a header with a control character could end early and forge further
// headers, and a form part whose type is no media type has no header to go under.
std::optional<HttpError> refusal_of(const Request& request) {
  for (const auto& hd : request.headers) {
    if (!is_token(hd.name) || !is_header_value(hd.value)) {
      return HttpError{HttpError::Stage::Send, false, "ungültiger Header: " + hd.name};
    }
  }
  if (const auto* form = std::get_if<FormBody>(&request.body)) return form_error(*form);
  return std::nullopt;
}

// One request on one easy handle: its options, what libcurl borrows for it, its transfer and its
// error buffer, all gone with it. It stays where it was made, since libcurl holds its addresses.
class EasyRequest {
 public:
  EasyRequest(std::unique_ptr<CURL, EasyDeleter> handle, const std::function<bool(const ResponseHead&)>& on_head,
              const std::function<bool(std::string_view)>& on_chunk, std::optional<std::uint64_t> body_limit)
      : easy_(std::move(handle)), transfer_(on_head, on_chunk, body_limit) {}
  EasyRequest(const EasyRequest&) = delete;
  EasyRequest& operator=(const EasyRequest&) = delete;

  // Every option of the request, in one place; the first that libcurl refuses.
  std::optional<HttpError> set_options(const ClientOptions& options, const AnchorSet& anchors, const Request& request) {
    EasyOptions set(easy_.get(), options.refuse_option);

    SET(CURLOPT_ERRORBUFFER, error_buffer_);
    SET(CURLOPT_URL, request.url.c_str());
    // Paths go out exactly as built: dot segments are never squashed, so an encoded page value can
    // never be turned into a step up the path.
    SET(CURLOPT_PATH_AS_IS, 1L);
    // Only HTTPS, never anything the URL text might pick (file:, http:, ...).
    SET(CURLOPT_PROTOCOLS_STR, "https");
    SET(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    SET(CURLOPT_FOLLOWLOCATION, 0L);
    // Time-outs must not use signals: we run on worker threads.
    SET(CURLOPT_NOSIGNAL, 1L);
    // An empty proxy overrides http_proxy/https_proxy/all_proxy from the environment.
    SET(CURLOPT_PROXY, "");
    SET(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    SET(CURLOPT_SSL_ENABLE_ALPN, 0L);
    SET(CURLOPT_FORBID_REUSE, 1L);

    SET(CURLOPT_SSLVERSION,
        static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_3));
    // libcurl copies the texts of options: they need not outlive the call.
    SET(CURLOPT_SSL_CIPHER_LIST, std::string(TlsSettings::tls12_ciphers).c_str());
    SET(CURLOPT_TLS13_CIPHERS, std::string(TlsSettings::tls13_ciphers).c_str());
    SET(CURLOPT_SSL_EC_CURVES, std::string(TlsSettings::groups).c_str());
    SET(CURLOPT_SSL_VERIFYPEER, 1L);
    SET(CURLOPT_SSL_VERIFYHOST, 2L);
    // libcurl falls back to its compiled-in bundle and directory (the system store) unless both
    // are cleared; on top of that, the store is replaced by ours when the connection is set up.
    SET(CURLOPT_CAINFO, nullptr);
    SET(CURLOPT_CAPATH, nullptr);
    SET(CURLOPT_SSL_CTX_FUNCTION, on_ssl_context);
    SET(CURLOPT_SSL_CTX_DATA, const_cast<AnchorSet*>(&anchors));

    if (options.pinned) {
      // "host::addr:port": any port of the URL's host goes to the pinned address, without a lookup.
      const std::string entry = options.pinned->host + "::" + options.pinned->address.host_text() + ':' +
                                std::to_string(options.pinned->address.port);
      connect_to_.reset(curl_slist_append(nullptr, entry.c_str()));
      if (!connect_to_) set.fail("CURLOPT_CONNECT_TO", CURLE_OUT_OF_MEMORY);
      SET(CURLOPT_CONNECT_TO, connect_to_.get());
    }
    if (options.connect_timeout) SET(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connect_timeout->count()));
    if (options.request_timeout) SET(CURLOPT_TIMEOUT_MS, static_cast<long>(options.request_timeout->count()));
    if (options.stall_limit) {
      // libcurl measures both directions together and checks once a second, also while nothing
      // moves at all; a stall ends as a time-out with libcurl's own text, which names the limit.
      SET(CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(options.stall_limit->bytes_per_second));
      SET(CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.stall_limit->window.count()));
    }
    if (options.keepalive_idle) {
      SET(CURLOPT_TCP_KEEPALIVE, 1L);
      SET(CURLOPT_TCP_KEEPIDLE, static_cast<long>(options.keepalive_idle->count()));
      SET(CURLOPT_TCP_KEEPINTVL, 10L);
    }
    if (options.cancelled) {
      SET(CURLOPT_NOPROGRESS, 0L);
      SET(CURLOPT_XFERINFOFUNCTION, on_progress);
      SET(CURLOPT_XFERINFODATA, const_cast<std::function<bool()>*>(&options.cancelled));
    }

    set_method_and_body(set, request);
    SET(CURLOPT_HTTPHEADER, headers_.get());

    SET(CURLOPT_HEADERFUNCTION, on_header_line);
    SET(CURLOPT_HEADERDATA, &transfer_);
    SET(CURLOPT_WRITEFUNCTION, on_body_bytes);
    SET(CURLOPT_WRITEDATA, &transfer_);
    return set.failure();
  }

  // Runs the transfer; libcurl's error buffer is read here, once, when it failed.
  Result<ResponseHead, HttpError> perform() {
    const CURLcode code = curl_easy_perform(easy_.get());
    if (transfer_.too_large()) {
      return Err{HttpError{HttpError::Stage::Body, false, reply_too_large_text(*transfer_.body_limit())}};
    }
    if (transfer_.stopped()) return transfer_.take_head();
    if (code != CURLE_OK) {
      HttpError error;
      error.stage = transfer_.head_done() ? HttpError::Stage::Body : HttpError::Stage::Send;
      error.timed_out = code == CURLE_OPERATION_TIMEDOUT;
      error.text = error_buffer_[0] != '\0' ? std::string(error_buffer_) : std::string(curl_easy_strerror(code));
      if (!error.text.empty() && error.text.back() == '\n') error.text.pop_back();
      return Err{std::move(error)};
    }
    transfer_.finish_head();
    return transfer_.take_head();
  }

 private:
  // The caller's headers, then what the body kind needs; the method as the body leaves it.
  // "Expect:" stops libcurl from waiting for a 100-continue on larger bodies. A header that cannot
  // be added fails the request: a missing Cookie or key header must not go out as a request
  // without it.
  void set_method_and_body(EasyOptions& set, const Request& request) {
    bool has_content_type = false;
    for (const auto& hd : request.headers) {
      if (starts_with_ci(hd.name, "content-type") && hd.name.size() == 12) has_content_type = true;
      // "Name;" sends a header with an empty value; "Name:" would remove it.
      add_header(set, hd.value.empty() ? hd.name + ";" : hd.name + ": " + hd.value);
    }
    add_header(set, "Expect:");

    const std::string* body_bytes = nullptr;
    if (const auto* json = std::get_if<JsonBody>(&request.body)) {
      body_bytes = &json->text;
      if (!has_content_type) add_header(set, "Content-Type: application/json");
    } else if (const auto* raw = std::get_if<RawBody>(&request.body)) {
      body_bytes = &raw->bytes;
      // Without this libcurl would label the body as a form (application/x-www-form-urlencoded).
      if (!has_content_type) add_header(set, "Content-Type:");
    } else if (const auto* form = std::get_if<FormBody>(&request.body)) {
      set_form(set, *form);
    }
    if (body_bytes) {
      SET(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_bytes->size()));
      SET(CURLOPT_POSTFIELDS, body_bytes->data());
    }
    const bool has_body = body_bytes != nullptr || form_ != nullptr;
    if (request.method == "POST" && !has_body) {
      // A POST without a body still says so: Content-Length: 0.
      SET(CURLOPT_POSTFIELDSIZE, 0L);
      SET(CURLOPT_POSTFIELDS, "");
      if (!has_content_type) add_header(set, "Content-Type:");
    } else if (request.method == "GET" && !has_body) {
      SET(CURLOPT_HTTPGET, 1L);
    } else if (request.method != "POST") {
      SET(CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
  }

  void add_header(EasyOptions& set, const std::string& line) {
    curl_slist* next = curl_slist_append(headers_.get(), line.c_str());
    if (next) {
      (void)headers_.release();
      headers_.reset(next);
    } else {
      set.fail("CURLOPT_HTTPHEADER", CURLE_OUT_OF_MEMORY);
    }
  }

  // Each part's bytes are read by libcurl from where they lie, through a reader of their own.
  void set_form(EasyOptions& set, const FormBody& form) {
    form_.reset(curl_mime_init(easy_.get()));
    if (!form_) set.fail("CURLOPT_MIMEPOST", CURLE_OUT_OF_MEMORY);
    part_readers_.reserve(form.parts.size());
    for (const auto& part : form.parts) {
      if (!form_) break;
      curl_mimepart* p = curl_mime_addpart(form_.get());
      if (p == nullptr) {
        set.fail("CURLOPT_MIMEPOST", CURLE_OUT_OF_MEMORY);
        break;
      }
      set.check("CURLOPT_MIMEPOST", curl_mime_name(p, part_header_text(part.name).c_str()));
      auto& reader = part_readers_.emplace_back(reader_of(part.data));
      set.check("CURLOPT_MIMEPOST",
                curl_mime_data_cb(p, static_cast<curl_off_t>(reader.size), read_part, seek_part, nullptr, &reader));
      if (part.filename) set.check("CURLOPT_MIMEPOST", curl_mime_filename(p, part_header_text(*part.filename).c_str()));
      if (part.content_type) set.check("CURLOPT_MIMEPOST", curl_mime_type(p, part.content_type->c_str()));
    }
    SET(CURLOPT_MIMEPOST, form_.get());
  }

  std::unique_ptr<CURL, EasyDeleter> easy_;
  Transfer transfer_;
  std::unique_ptr<curl_slist, SlistDeleter> headers_;
  std::unique_ptr<curl_slist, SlistDeleter> connect_to_;
  std::unique_ptr<curl_mime, MimeDeleter> form_;
  std::vector<PartReader> part_readers_;  // one per part, never moved once libcurl holds them
  char error_buffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace

Result<HttpsClient, std::string> HttpsClient::build(ClientOptions options) {
  // The programs start the libraries first thing; this covers callers that do not (tests, tools).
  if (!start_tls_libraries()) return Err{std::string("libcurl/OpenSSL konnten nicht gestartet werden")};
  AnchorSet anchors;
  if (options.tls.base == TrustBase::system_store) {
    // The store is read by OpenSSL per connection (see on_ssl_context).
  } else if (options.tls.anchors_pem.data() == builtin_trust_anchors_pem().data()) {
    anchors.base = AnchorCertificates::builtin();
  } else {
    auto parsed = AnchorCertificates::parse(options.tls.anchors_pem);
    if (!parsed) return Err{parsed.error()};
    anchors.base = *parsed;
  }
  if (!options.tls.extra_anchor_file.empty()) {
    auto text = read_anchor_file(options.tls.extra_anchor_file);
    if (!text) return Err{text.error()};
    auto parsed = AnchorCertificates::parse(*text);
    if (!parsed) return Err{parsed.error() + ": " + options.tls.extra_anchor_file};
    anchors.extra = *parsed;
  }
  return HttpsClient(std::move(options), std::move(anchors));
}

Result<ResponseHead, HttpError> HttpsClient::exchange(const Request& request,
                                                      const std::function<bool(const ResponseHead&)>& on_head,
                                                      const std::function<bool(std::string_view)>& on_chunk,
                                                      std::optional<std::uint64_t> body_limit) const {
  std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
  if (!handle) return Err{HttpError{HttpError::Stage::Send, false, "libcurl konnte nicht gestartet werden"}};
  if (auto refused = refusal_of(request)) return Err{std::move(*refused)};
  EasyRequest easy(std::move(handle), on_head, on_chunk, body_limit);
  // Nothing has been sent yet: a request whose options are not all in place never goes out.
  if (auto failure = easy.set_options(options_, anchors_, request)) return Err{std::move(*failure)};
  return easy.perform();
}

Result<Response, HttpError> HttpsClient::send(const Request& request,
                                              const std::function<bool(const ResponseHead&)>& read_body,
                                              std::uint64_t body_limit) const {
  Response response;
  const std::function<bool(const ResponseHead&)> on_head = [&](const ResponseHead& head) {
    response.body_read = !read_body || read_body(head);
    return response.body_read;
  };
  const std::function<bool(std::string_view)> on_chunk = [&](std::string_view chunk) {
    response.body.append(chunk);
    return true;
  };
  auto head = exchange(request, on_head, on_chunk, body_limit);
  if (!head) return Err{std::move(head).error()};
  response.head = std::move(*head);
  return response;
}

}  // namespace quorvel::net
