#include "backend/downloads.hpp"

#include <filesystem>
#include <span>
#include <system_error>

#include "backend/content_disposition.hpp"
#include "base/text.hpp"
#include "platform/atomic_file.hpp"
#include "platform/downloads_folder.hpp"

namespace quorvel::backend {

namespace {

// Puts the finished file in place in `folder` under the chosen name; answers its path.
Result<std::string, AuthError> put_in_place(platform::FileInProgress& file, const std::filesystem::path& folder,
                                            const std::optional<std::string>& server_name,
                                            std::string_view fallback_name, std::string_view default_name) {
  const auto file_name = sanitize_download_name(server_name ? std::string_view(*server_name) : fallback_name,
                                                default_name);
  const auto path = folder / file_name;
  auto placed = file.commit(path);
  if (!placed) return Err{AuthError::unexpected(platform::system_error_text(placed.error().error))};
  return lossy_utf8(path.native());
}

}  // namespace

Result<std::string, AuthError> save_to_downloads(std::string_view bytes, const std::optional<std::string>& server_name,
                                                 std::string_view fallback_name, std::string_view default_name,
                                                 const platform::Environment& env) {
  const auto folder = platform::downloads_folder(env);
  if (!folder) return Err{AuthError::unexpected("kein Download-Ordner")};
  std::error_code error;
  std::filesystem::create_directories(*folder, error);
  if (error) return Err{AuthError::unexpected(error.message())};

  auto file = platform::FileInProgress::create(*folder, platform::FileReaders::by_umask);
  if (!file) return Err{AuthError::unexpected(platform::system_error_text(file.error().error))};
  auto written = file->append(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  if (!written) return Err{AuthError::unexpected(platform::system_error_text(written.error().error))};
  return put_in_place(*file, *folder, server_name, fallback_name, default_name);
}

Result<std::string, AuthError> save_download(Download& download, const std::filesystem::path& folder,
                                             std::string_view fallback_name, std::string_view default_name) {
  return put_in_place(download.file, folder, download.proposed_name, fallback_name, default_name);
}

Result<std::string, AuthError> download_to_downloads(const AccountingClient& client, Backend backend,
                                                     std::string_view path, std::string_view fallback_name,
                                                     std::string_view default_name,
                                                     const platform::Environment& env) {
  const auto folder = platform::downloads_folder(env);
  auto download = client.download_file(backend, path, folder);
  if (!download) return Err{std::move(download).error()};
  return save_download(*download, *folder, fallback_name, default_name);
}

}  // namespace quorvel::backend
