#include "update/updater.hpp"

#include <strings.h>

#include "net/status_text.hpp"
#include "net/tls_settings.hpp"
#include "update/package_download.hpp"
#include "update/platform_entry.hpp"
#include "update/redirected_get.hpp"

namespace quorvel::update {
namespace {

// What the updater's requests carry as their user agent.
std::string user_agent(std::string_view running_version) {
  return "quorvel-updater/" + std::string(running_version) + " (linux; " + std::string(processor) + ")";
}

}  // namespace

Result<Updater> Updater::make(UpdaterSettings settings) {
  constexpr std::string_view scheme = "https://";
  if (settings.endpoint.empty()) return Err{std::string("no update endpoint is set (QUORVEL_UPDATE_URL)")};
  if (settings.endpoint.size() <= scheme.size() ||
      strncasecmp(settings.endpoint.c_str(), scheme.data(), scheme.size()) != 0) {
    return Err{std::string("the update endpoint is no https URL")};
  }
  if (settings.public_key.empty()) {
    return Err{std::string("no public key for update packages is set (QUORVEL_UPDATE_PUBKEY)")};
  }
  auto running = SemanticVersion::parse(settings.running_version);
  if (!running) return Err{"the running version: " + running.error()};
  // No time-outs: a slow line makes the check slow, never wrong; closing the window ends it.
  auto client = net::HttpsClient::build({.tls = net::tls_system_store_config(settings.extra_ca)});
  if (!client) return Err{std::move(client).error()};
  return Updater(std::move(settings), std::move(*running), std::move(*client));
}

Result<std::optional<Update>> Updater::check() const {
  auto reply = get_following_redirects(client_,
                                       net::Request::get(settings_.endpoint)
                                           .header("Accept", "application/json")
                                           .header("User-Agent", user_agent(settings_.running_version)),
                                       net::kJsonReplyLimit);
  if (!reply) return Err{std::move(reply).error()};
  if (reply->status() == 204) return std::optional<Update>();
  if (reply->status() < 200 || reply->status() > 299) {
    return Err{"the update endpoint answered " + net::status_text(reply->status())};
  }
  auto manifest = read_release_manifest(reply->body);
  if (!manifest) return Err{std::move(manifest).error()};
  // Only a newer release is an update: never a downgrade, never the same release again. What a
  // release that is no update offers for which platform is none of this build's business.
  if (!(manifest->version > running_)) return std::optional<Update>();
  auto package = choose_package(*manifest);
  if (!package) return Err{std::move(package).error()};
  return std::optional<Update>(Update{std::move(manifest->version), std::move(*package)});
}

Result<std::string> Updater::download(const Update& update) const {
  return download_verified_package(client_, update.package, settings_.public_key,
                                   user_agent(settings_.running_version));
}

}  // namespace quorvel::update
