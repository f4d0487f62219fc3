#pragma once
// One HTTPS request as a caller describes it. The client adds nothing of its own beyond what the
// body kind needs: no user agent, no cookies, no default headers.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace quorvel::net {

struct Header {
  std::string name;
  std::string value;
};

// The content of a form part: bytes the request owns, or bytes it borrows from the caller, who
// keeps them alive until the request has been sent. Either goes to libcurl through a read
// callback, never copied.
using PartContent = std::variant<std::string, std::span<const std::uint8_t>>;

// One part of a multipart/form-data body. A part with a file name is a file part.
struct FormPart {
  std::string name;
  PartContent data;
  std::optional<std::string> filename;
  // A media type (net/media_type.hpp); anything else refuses the request before it is sent.
  std::optional<std::string> content_type;
};


struct NoBody {};
// Sent with the content type application/json.
struct JsonBody {
  std::string text;
};
// Sent as given, with no content type unless the request names one among its headers.
struct RawBody {
  std::string bytes;
};
// multipart/form-data; the boundary is chosen by the client.
struct FormBody {
  std::vector<FormPart> parts;
};

using Body = std::variant<NoBody, JsonBody, RawBody, FormBody>;

struct Request {
  std::string method = "GET";
  std::string url;
  std::vector<Header> headers;
  Body body;

  static Request get(std::string url) { return {"GET", std::move(url), {}, NoBody{}}; }
  static Request post(std::string url, Body body) { return {"POST", std::move(url), {}, std::move(body)}; }
  Request& header(std::string name, std::string value) {
    headers.push_back({std::move(name), std::move(value)});
    return *this;
  }
};

}  // namespace quorvel::net
