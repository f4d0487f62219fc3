#pragma once
// Saving fetched documents into the user's Downloads folder, and the one shape every download
// command shares once its session is confirmed: fetch, save, answer the saved path.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "backend/accounting_client.hpp"
#include "platform/environment.hpp"

namespace quorvel::backend {

// Writes `bytes` into the Downloads folder (created when missing) under the server's proposed name,
// else `fallback_name`, reduced to one safe file name (`default_name` when nothing usable is left).
// A file of that name is replaced, never followed when it is a link. Answers the saved path.
Result<std::string, AuthError> save_to_downloads(std::string_view bytes, const std::optional<std::string>& server_name,
                                                 std::string_view fallback_name, std::string_view default_name,
                                                 const platform::Environment& env = platform::process_environment());

// Puts a finished download in place in `folder`, the folder it was fetched into, under the
// server's proposed name, else `fallback_name`, reduced to one safe file name (`default_name` when
// nothing usable is left). A file of that name is replaced, never followed. Answers the saved path.
Result<std::string, AuthError> save_download(Download& download, const std::filesystem::path& folder,
                                             std::string_view fallback_name, std::string_view default_name);

// download_file into the Downloads folder, then save_download. The caller has confirmed the
// session; without a session cookie this is Forbidden before anything is sent.
Result<std::string, AuthError> download_to_downloads(const AccountingClient& client, Backend backend,
                                                     std::string_view path, std::string_view fallback_name,
                                                     std::string_view default_name,
                                                     const platform::Environment& env = platform::process_environment());

}  // namespace quorvel::backend
