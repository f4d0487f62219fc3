#pragma once
// The updater: made once from its settings, it asks the update endpoint whether a release newer
// than the running one is on offer.
//
//   auto updater = Updater::make(settings);        // fails: the updater is not available
//   auto update = updater->check();                // none: no update
//   auto package = updater->download(**update);    // the verified package, in memory

#include <optional>
#include <string>

#include "base/result.hpp"
#include "net/https_client.hpp"
#include "update/release_manifest.hpp"
#include "update/semantic_version.hpp"

namespace quorvel::update {

struct UpdaterSettings {
  std::string endpoint;         // the https URL of the release manifest
  std::string public_key;       // Base64 of the minisign public-key file packages are signed with
  std::string extra_ca;         // a PEM file of trust anchors added to the system's; empty: none
  std::string running_version;  // the version of this program, e.g. "0.0.6"
};

// A release newer than the running one, and the package of this platform.
struct Update {
  SemanticVersion version;
  PackageEntry package;
};

class Updater {
 public:
  // Fails when the settings cannot make an updater: no endpoint or no https one, no public key,
  // an unreadable extra anchor file.
  static Result<Updater> make(UpdaterSettings settings);

  // GET the endpoint (Accept: application/json; redirects followed as redirected_get.hpp says).
  // 204, or a release that is not newer than the running version (whatever platforms it names): no
  // update. Any other final status outside 2xx, a body that is no manifest or a newer release
  // without a package for this platform: an error.
  Result<std::optional<Update>> check() const;

  // The whole package, its signature checked against the public key; nothing touches the disk.
  Result<std::string> download(const Update& update) const;

 private:
  Updater(UpdaterSettings settings, SemanticVersion running, net::HttpsClient client)
      : settings_(std::move(settings)), running_(std::move(running)), client_(std::move(client)) {}

  UpdaterSettings settings_;
  SemanticVersion running_;
  net::HttpsClient client_;
};

}  // namespace quorvel::update
