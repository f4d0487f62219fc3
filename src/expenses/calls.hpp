#pragma once
// What the expense commands ask of the accounting service Solvarin beyond the sealed requests:
// the receipt upload (a plain multipart form), the receipt deletion and the two downloads. Each
// runs after the command's session check (it checks no session itself) and answers the service's
// result or an AuthError.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "backend/accounting_client.hpp"
#include "base/result.hpp"
#include "expenses/records.hpp"
#include "identity/auth_error.hpp"
#include "platform/environment.hpp"

namespace quorvel::expenses {

using identity::AuthError;

// The content type of a file whose type is not known (RFC 2046).
inline constexpr std::string_view kUnknownFileType = "application/octet-stream";

// One receipt file into the month: the parts "file", "jahr" (decimal digits) and "monat", in this
// order. The bytes are sent from where they lie, without a copy. The empty content type is sent as
// kUnknownFileType; any other that is no media type fails before anything is sent.
Result<UploadResp, AuthError> upload_receipt(const backend::AccountingClient& client, std::uint32_t jahr,
                                             std::string_view monat, std::string_view filename,
                                             std::string_view content_type, std::span<const std::uint8_t> bytes);

// DELETE of one receipt with the session cookie alone; any status within 200-299 is success and its
// body is never read.
Result<void, AuthError> delete_receipt(const backend::AccountingClient& client, std::uint64_t beleg_id);

// The saved path of one receipt ("beleg-{id}" when the reply names no file).
Result<std::string, AuthError> download_receipt(const backend::AccountingClient& client, std::uint64_t beleg_id,
                                                const platform::Environment& env = platform::process_environment());

// The saved path of a submitted month's export in the format `fmt` ("auslagen-{jahr}-{monat}.{fmt}"
// when the reply names no file).
Result<std::string, AuthError> download_report(const backend::AccountingClient& client, std::uint32_t jahr,
                                               std::string_view monat, std::string_view fmt,
                                               const platform::Environment& env = platform::process_environment());

}  // namespace quorvel::expenses
