// The order request bodies, byte for byte as the accounting service receives them.
#include <gtest/gtest.h>

#include "orders/order_requests.hpp"
#include "read_helpers.hpp"
#include "wire/record_io.hpp"
#include "wire/value_reader.hpp"

namespace quorvel::orders {
namespace {

using wire::write_json;

TEST(OrderRequests, AreWrittenByteForByte) {
  struct Case {
    std::string written;
    std::string_view expected;
  };
  const Case cases[] = {
      {write_json(ListReq{true}), R"({"archiviert":true})"},
      {write_json(CreateReq{std::nullopt, "R", "L", {}}),
       R"({"empfaenger_sam":null,"empfaenger_name":"R","lieferant":"L","positionen":[]})"},
      {write_json(CreateReq{"sam", "R", "L", {{"A", 1, "1,50"}, {"B", -3, ""}}}),
       R"({"empfaenger_sam":"sam","empfaenger_name":"R","lieferant":"L","positionen":[)"
       R"({"artikel":"A","menge":1,"einkaufspreis":"1,50"},{"artikel":"B","menge":-3,"einkaufspreis":""}]})"},
      {write_json(StatusReq{-9223372036854775807 - 1, "neu"}), R"({"id":-9223372036854775808,"status":"neu"})"},
      {write_json(ArchiveReq{7, false}), R"({"id":7,"archiviert":false})"},
      {write_json(EinsendenReq{7, {"10,00", "x"}}), R"({"id":7,"verkaufspreise":["10,00","x"]})"},
      {write_json(EinsendenReq{7, {}}), R"({"id":7,"verkaufspreise":[]})"},
      {write_json(PositionenAddReq{7, {{"A", 2, "3"}}}),
       R"({"id":7,"positionen":[{"artikel":"A","menge":2,"einkaufspreis":"3"}]})"},
      {write_json(PositionUpdateReq{7, 8, "A", 2, "3", "4"}),
       R"({"id":7,"pos_id":8,"artikel":"A","menge":2,"einkaufspreis":"3","verkaufspreis":"4"})"},
      {write_json(PositionDeleteReq{7, 8}), R"({"id":7,"pos_id":8})"},
      {write_json(FieldReq{7, "tracking", "1Z"}), R"({"id":7,"field":"tracking","value":"1Z"})"},
      {write_json(IdReq{9223372036854775807}), R"({"id":9223372036854775807})"},
      {write_json(AdUsersReq{"mü"}), R"({"q":"mü"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.written, c.expected);
}

// The lines of a new order as the page sends them (bestellungen_create, bestellungen_positionen_add):
// each in the object or the array form of `CreatePosReq`; a missing `menge` reads as 1.
TEST(OrderRequests, OrderLinesReadAsAnArgument) {
  const struct {
    std::string_view argument;
    std::string expected;
  } cases[] = {
      {"[]", "ok: []"},
      {R"([{"artikel":"A","einkaufspreis":"1,50"}])",
       R"(ok: [{"artikel":"A","menge":1,"einkaufspreis":"1,50"}])"},
      {R"([{"id":9,"einkaufspreis":"2","menge":-3,"artikel":"B"}])",
       R"(ok: [{"artikel":"B","menge":-3,"einkaufspreis":"2"}])"},
      {R"([["A",2,"3"]])", R"(ok: [{"artikel":"A","menge":2,"einkaufspreis":"3"}])"},
      {R"([{"artikel":"A","einkaufspreis":"1","menge":2.5}])",
       "invalid type: floating point `2.5`, expected i64"},
      {R"([{"artikel":"A","einkaufspreis":"1","menge":9223372036854775808}])",
       "invalid value: integer `9223372036854775808`, expected i64"},
      {R"([{"artikel":"A","einkaufspreis":"1","menge":null}])",
       "invalid type: null, expected i64"},
      {R"([{"artikel":5,"menge":2.5,"einkaufspreis":"1"}])",
       "invalid type: integer `5`, expected a string"},
      {R"([{"menge":1}])", "missing field `artikel`"},
      {R"([{"artikel":"A"}])", "missing field `einkaufspreis`"},
      {"[[]]", "invalid length 0, expected struct CreatePosReq with 3 elements"},
      {R"([["A"]])", "invalid length 2, expected struct CreatePosReq with 3 elements"},
      {R"([["A",1]])", "invalid length 2, expected struct CreatePosReq with 3 elements"},
      {R"([["A",1,"2",null]])", "invalid length 4, expected fewer elements in array"},
      {R"([{"artikel":"A","einkaufspreis":"1"},"x"])",
       R"(invalid type: string "x", expected struct CreatePosReq)"},
      {R"({"artikel":"A"})", "invalid type: map, expected a sequence"},
  };
  for (const auto& c : cases) {
    auto value = wire::parse_value(c.argument);
    ASSERT_TRUE(value) << c.argument;
    EXPECT_EQ(wire::testing::argument_outcome<std::vector<CreatePosReq>>(*value), c.expected) << c.argument;
  }
}

}  // namespace
}  // namespace quorvel::orders
