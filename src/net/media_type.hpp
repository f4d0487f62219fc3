#pragma once
// Media types as a form part's Content-Type header carries them (RFC 9110, section 8.3.1).

#include <optional>
#include <string_view>

#include "net/http_request.hpp"
#include "net/http_response.hpp"

namespace quorvel::net {

// type "/" subtype, each a token, then any number of "; name=value" parameters (blanks and tabs
// around the ';'), the value a token or a quoted string. No control character anywhere, so the
// text can never end or split its header line.
bool is_media_type(std::string_view text);

// Why a form cannot be sent (a part's content type that is no media type), or none. The client
// refuses such a form before it connects; callers that must tell this apart from a failed
// exchange ask first.
std::optional<HttpError> form_error(const FormBody& form);

}  // namespace quorvel::net
