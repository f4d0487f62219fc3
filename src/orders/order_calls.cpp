#include "orders/order_calls.hpp"

#include "backend/percent_encoding.hpp"

namespace quorvel::orders {

std::string document_path(std::int64_t id, std::string_view art) {
  std::string path(kOrdersPath);
  path += "/dokument?id=";
  path += backend::encode_query_value(std::to_string(id));
  path += "&art=";
  path += backend::encode_query_value(art);
  return path;
}

std::string document_fallback_name(std::int64_t id, std::string_view art) {
  return "bestellung-" + std::to_string(id) + "." + std::string(art);
}

}  // namespace quorvel::orders
