#pragma once
// The order module of the accounting service Solvarin, as the order commands reach it: its session
// check, the sealed requests below its path, and the address and names of its documents.

#include <cstdint>
#include <string>
#include <string_view>

#include "backend/accounting_client.hpp"
#include "base/result.hpp"
#include "wire/record.hpp"

namespace quorvel::orders {

using backend::AuthError;

inline constexpr std::string_view kOrdersPath = "/api/modules/bestellungen";

// What a document is saved as when the name left over from the server's or the fallback name is
// nothing usable.
inline constexpr std::string_view kDocumentDefaultName = "bestellung";

// Forbidden unless Solvarin confirms a session, after at most one silent log-in.
Result<void, AuthError> require_session(const backend::AccountingClient& client);

// Seals `request`, posts it to the orders path followed by `suffix` and reads the opened reply as
// `Reply`. After a 401 the same bytes go once more, once the session has been confirmed.
template <wire::Record Reply, wire::Record Request>
Result<Reply, AuthError> send(const backend::AccountingClient& client, std::string_view suffix,
                              const Request& request) {
  std::string path(kOrdersPath);
  path += suffix;
  return client.post_encrypted<Reply>(backend::Backend::Solvarin, path, wire::write_json(request),
                                      [](std::string_view text) { return wire::read_json<Reply>(text); });
}

// "/dokument?id=…&art=…" below the orders path, each value percent-encoded as one query value.
std::string document_path(std::int64_t id, std::string_view art);

// The name a document is saved under when the server proposes none: "bestellung-{id}.{art}",
// the kind exactly as given.
std::string document_fallback_name(std::int64_t id, std::string_view art);

}  // namespace quorvel::orders
