#include "expenses/calls.hpp"

#include "backend/downloads.hpp"
#include "backend/percent_encoding.hpp"
#include "wire/record.hpp"

namespace quorvel::expenses {

using backend::Backend;
using backend::encode_path_segment;

Result<UploadResp, AuthError> upload_receipt(const backend::AccountingClient& client, std::uint32_t jahr,
                                             std::string_view monat, std::string_view filename,
                                             std::string_view content_type, std::span<const std::uint8_t> bytes) {
  // The page sends the empty text for a file whose type the web view does not know: such a file
  // goes as what it is, bytes of no known type.
  const backend::FormFile file{std::string(filename),
                               content_type.empty() ? std::string(kUnknownFileType) : std::string(content_type), bytes};
  const std::vector<std::pair<std::string, std::string>> fields{{"jahr", std::to_string(jahr)},
                                                                {"monat", std::string(monat)}};
  return client.upload_multipart<UploadResp>(Backend::Solvarin, "/api/auslagen/belege/upload", file, fields,
                                             [](std::string_view body) { return wire::read_json<UploadResp>(body); });
}

Result<void, AuthError> delete_receipt(const backend::AccountingClient& client, std::uint64_t beleg_id) {
  return client.delete_resource(Backend::Solvarin, "/api/auslagen/beleg/" + std::to_string(beleg_id));
}

Result<std::string, AuthError> download_receipt(const backend::AccountingClient& client, std::uint64_t beleg_id,
                                                const platform::Environment& env) {
  const std::string id = std::to_string(beleg_id);
  return backend::download_to_downloads(client, Backend::Solvarin, "/api/auslagen/beleg/" + id + "/download",
                                       "beleg-" + id, "beleg", env);
}

Result<std::string, AuthError> download_report(const backend::AccountingClient& client, std::uint32_t jahr,
                                               std::string_view monat, std::string_view fmt,
                                               const platform::Environment& env) {
  const std::string year = std::to_string(jahr);
  const std::string path = "/api/auslagen/submitted/" + year + "/" + encode_path_segment(monat) + "/" +
                           encode_path_segment(fmt);
  const std::string fallback = "auslagen-" + year + "-" + std::string(monat) + "." + std::string(fmt);
  return backend::download_to_downloads(client, Backend::Solvarin, path, fallback, "auslagen-export", env);
}

}  // namespace quorvel::expenses
