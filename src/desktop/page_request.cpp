/*
 * Answers a page URL from the embedded files. The URL must lie within the origin; its path is then
 * cut out, decoded and tried as several keys, and the first file that decodes is sent with its
 * type and headers. HTML files also get the policy extended with their script hashes. A foreign
 * URL ends in 403, and a request for which no key yields a file in 500.
 */
#include "desktop/page_request.hpp"

#include <algorithm>
#include <array>

#include "desktop/served_policy.hpp"
#include "shell_call/origin.hpp"

namespace quorvel::desktop {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decodes, then replaces every maximal ill-formed UTF-8 subsequence with U+FFFD.
std::string percent_decode_lossy(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must be present: in "%41" at index 0, 0 + 2 < 3 holds and the result is "A". An
    // incomplete or non-hex escape such as "%4G" is kept as plain text.
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hex_digit(text[i + 1]), lo = hex_digit(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        bytes += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    bytes += text[i];
  }

  std::string out;
  out.reserve(bytes.size());
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      need = 2;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      need = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    }
    // Counts the lead byte plus the continuation bytes that fit. For E2 82 41, 82 fits and 41 does
    // not, so good is 2 of the 3 needed: one U+FFFD replaces both bytes and 41 is read next as
    // "A". An invalid lead leaves good at 1.
    size_t good = 1;  // bytes of the sequence that are well-formed so far
    if (need > 0) {
      for (size_t k = 1; k <= need && i + k < n; ++k) {
        const unsigned char b = s[i + k];
        const bool ok = k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
        if (!ok) break;
        ++good;
      }
    }
    if (need > 0 && good == need + 1) {
      out.append(bytes, i, good);
    } else {
      out += "\xEF\xBF\xBD";
    }
    i += good;
  }
  return out;
}

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

std::string request_path(std::string_view url, std::string_view origin) {
  std::string_view rest = url.substr(origin.size());
  // The query and fragment are cut before decoding, so an encoded "%3F" stays part of the path.
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  std::string path = percent_decode_lossy(rest);
  if (path.empty()) return "index.html";
  if (path.front() == '/') path.erase(0, 1);
  return path;
}

// The leading bytes take precedence over the name. The size test must come first because
// std::equal reads four bytes from `bytes`. Extensions are compared case-sensitively.
std::string content_type_of(std::string_view key, std::span<const std::uint8_t> bytes) {
  static constexpr std::array<std::uint8_t, 4> wasm_magic{0x00, 0x61, 0x73, 0x6D};
  if (bytes.size() >= 4 && std::equal(wasm_magic.begin(), wasm_magic.end(), bytes.begin())) {
    return "application/wasm";
  }
  static constexpr std::pair<std::string_view, std::string_view> by_extension[] = {
      {".html", "text/html"},       {".js", "text/javascript"}, {".mjs", "text/javascript"},
      {".css", "text/css"},         {".json", "application/json"}, {".svg", "image/svg+xml"},
      {".png", "image/png"},        {".ico", "image/x-icon"},   {".woff2", "font/woff2"},
      {".wasm", "application/wasm"}, {".txt", "text/plain"},
  };
  for (const auto& [ext, type] : by_extension) {
    if (ends_with(key, ext)) return std::string(type);
  }
  return "application/octet-stream";
}

PageResponse serve_page_request(const PageFiles& files, std::string_view url, std::string_view origin,
                                std::string_view policy) {
  PageResponse response;
  if (!shell::within_origin(url, origin)) {
    response.status = 403;
    return response;
  }

  const std::string path = request_path(url, origin);
  // For "about" the keys are "/about", "/about.html", "/about/index.html" and "/index.html", so an
  // unknown path receives the start page.
  const std::string candidates[] = {"/" + path, "/" + path + ".html", "/" + path + "/index.html", "/index.html"};
  for (const auto& key : candidates) {
    auto bytes = files.get_file(key);
    if (!bytes) continue;
    // Uses the key that matched, not the requested path: "/about" answered by "/about.html" is
    // typed as HTML. It also has to run before the bytes are moved into the body.
    response.content_type = content_type_of(key, *bytes);
    response.headers.emplace_back("Content-Type", response.content_type);
    response.headers.emplace_back("Access-Control-Allow-Origin", std::string(origin));
    if (ends_with(key, ".html")) {
      const auto hashes = files.hashes(key);
      response.headers.emplace_back("Content-Security-Policy", served_policy(policy, hashes));
    }
    response.body = std::move(*bytes);
    return response;
  }
  // Reached only when even "/index.html" is absent or does not decode.
  response.status = 500;
  return response;
}

}  // namespace quorvel::desktop
