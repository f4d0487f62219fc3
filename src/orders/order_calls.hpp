#pragma once
// The order module of the accounting service Solvarin, as the order commands reach it: its path,
// and the address and names of its documents.

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel::orders {

inline constexpr std::string_view kOrdersPath = "/api/modules/bestellungen";

// What a document is saved as when the name left over from the server's or the fallback name is
// nothing usable.
inline constexpr std::string_view kDocumentDefaultName = "bestellung";

// "/dokument?id=…&art=…" below the orders path, each value percent-encoded as one query value.
std::string document_path(std::int64_t id, std::string_view art);

// The name a document is saved under when the server proposes none: "bestellung-{id}.{art}",
// the kind exactly as given.
std::string document_fallback_name(std::int64_t id, std::string_view art);

}  // namespace quorvel::orders
