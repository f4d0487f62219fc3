#pragma once
// What came back: the final response's status and headers (interim 1xx responses are dropped)
// and, when it was read, the body as bytes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/http_request.hpp"

namespace quorvel::net {

struct ResponseHead {
  int status = 0;
  std::vector<Header> headers;  // in arrival order; names as the server wrote them

  // The first value of a header, matched without regard to case.
  std::optional<std::string_view> header(std::string_view name) const;
  // Every value of a header that may repeat (Set-Cookie), in arrival order.
  std::vector<std::string_view> header_values(std::string_view name) const;
};

struct Response {
  ResponseHead head;
  std::string body;  // bytes; empty when the body was not read
  bool body_read = false;

  int status() const { return head.status; }
};

struct HttpError {
  enum class Stage {
    Send,  // no response: address, connection, TLS, time-out before the head, bad request
    Body,  // the head arrived, the body could not be read to its end
  };
  Stage stage = Stage::Send;
  bool timed_out = false;
  std::string text;
};

// The display text of an HTTP client error.
inline const std::string& http_error_text(const HttpError& error) { return error.text; }

}  // namespace quorvel::net
