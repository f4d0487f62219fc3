#include "backend/downloads.hpp"

#include <filesystem>
#include <span>
#include <system_error>

#include "backend/content_disposition.hpp"
#include "backend/text.hpp"
#include "platform/atomic_file.hpp"
#include "platform/downloads_folder.hpp"

namespace quorvel::backend {

Result<std::string, AuthError> save_to_downloads(std::string_view bytes, const std::optional<std::string>& server_name,
                                                 std::string_view fallback_name, std::string_view default_name,
                                                 const platform::Environment& env) {
  const auto folder = platform::downloads_folder(env);
  if (!folder) return Err{AuthError::unexpected("kein Download-Ordner")};
  std::error_code error;
  std::filesystem::create_directories(*folder, error);
  if (error) return Err{AuthError::unexpected(error.message())};

  const auto file_name = sanitize_download_name(server_name ? std::string_view(*server_name) : fallback_name,
                                                default_name);
  const auto path = *folder / file_name;
  auto written = platform::write_file_atomically(
      path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
      platform::FileReaders::by_umask);
  if (!written) return Err{AuthError::unexpected(platform::system_error_text(written.error().error))};
  return lossy_utf8(path.native());
}

Result<std::string, AuthError> download_to_downloads(const AccountingClient& client, Backend backend,
                                                     std::string_view path, std::string_view fallback_name,
                                                     std::string_view default_name,
                                                     const platform::Environment& env) {
  if (!client.ensure_session(backend)) return Err{AuthError::forbidden()};
  auto download = client.download_file(backend, path);
  if (!download) return Err{std::move(download).error()};
  return save_to_downloads(download->bytes, download->proposed_name, fallback_name, default_name, env);
}

}  // namespace quorvel::backend
