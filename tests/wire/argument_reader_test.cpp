// Command arguments read from values the page's JSON already became: no positions, keys in byte
// order, and the same texts as whole documents.
#include <gtest/gtest.h>

#include "read_helpers.hpp"
#include "wire/argument_reader.hpp"
#include "wire/value_reader.hpp"

namespace quorvel::wire {
namespace {

Value json(std::string_view text) {
  auto r = parse_value(text);
  EXPECT_TRUE(r) << text;
  return r ? *r : Value();
}

template <class T>
std::string shown(const Result<T>& r) {
  if (!r) return r.error();
  std::string out = "ok: ";
  if constexpr (Record<T>) append_json(out, *r);
  else detail::write_field(out, *r);
  return out;
}

struct Case {
  std::string_view type;
  std::string_view argument;
  std::string expected;
};

std::string read_as(std::string_view type, const Value& v) {
  if (type == "text") return shown(read_text_argument(v));
  if (type == "optional text") return shown(read_optional_text_argument(v));
  if (type == "boolean") return shown(read_boolean_argument(v));
  if (type == "u32") return shown(read_u32_argument(v));
  if (type == "i64") return shown(read_i64_argument(v));
  if (type == "u64") return shown(read_u64_argument(v));
  if (type == "texts") return shown(read_text_list_argument(v));
  if (type == "positionen") return shown(read_create_positions_argument(v));
  if (type == "kontierung") return shown(read_kontierung_argument(v));
  if (type == "bytes") {
    auto r = read_bytes_argument(v);
    if (!r) return r.error();
    std::string out = "ok:";
    for (auto b : *r) out += " " + std::to_string(b);
    return out;
  }
  if (type == "any") return shown(read_any_argument(v));
  return "unknown type";
}

class ArgumentReading : public ::testing::TestWithParam<Case> {};

TEST_P(ArgumentReading, GivesTheValueOrTheReason) {
  const auto& c = GetParam();
  EXPECT_EQ(read_as(c.type, json(c.argument)), c.expected) << c.type << " " << c.argument;
}

INSTANTIATE_TEST_SUITE_P(
    Scalars, ArgumentReading,
    ::testing::Values(
        Case{"text", R"("a\"b")", R"(ok: "a\"b")"},
        Case{"text", "null", "invalid type: null, expected a string"},
        Case{"text", "[]", "invalid type: sequence, expected a string"},
        Case{"text", "{}", "invalid type: map, expected a string"},
        Case{"optional text", "null", "ok: null"},
        Case{"optional text", R"("x")", R"(ok: "x")"},
        Case{"optional text", "false", "invalid type: boolean `false`, expected a string"},
        Case{"boolean", "true", "ok: true"},
        Case{"boolean", "1", "invalid type: integer `1`, expected a boolean"},
        Case{"u32", "4294967295", "ok: 4294967295"},
        Case{"u32", "4294967296", "invalid value: integer `4294967296`, expected u32"},
        Case{"u32", "-1", "invalid value: integer `-1`, expected u32"},
        Case{"u32", R"("2024")", R"(invalid type: string "2024", expected u32)"},
        Case{"u32", "2024.0", "invalid type: floating point `2024.0`, expected u32"},
        Case{"i64", "-9223372036854775808", "ok: -9223372036854775808"},
        Case{"i64", "9223372036854775808", "invalid value: integer `9223372036854775808`, expected i64"},
        Case{"i64", "1e2", "invalid type: floating point `100.0`, expected i64"},
        Case{"i64", "-0", "invalid type: floating point `-0.0`, expected i64"},
        Case{"u64", "18446744073709551615", "ok: 18446744073709551615"},
        Case{"u64", "-1", "invalid value: integer `-1`, expected u64"},
        Case{"u64", "18446744073709551616", "invalid type: floating point `1.8446744073709552e+19`, expected u64"},
        Case{"texts", R"(["a",""])", R"(ok: ["a",""])"},
        Case{"texts", R"(["a",1])", "invalid type: integer `1`, expected a string"},
        Case{"texts", R"("a")", R"(invalid type: string "a", expected a sequence)"},
        Case{"bytes", "[0,255,7]", "ok: 0 255 7"},
        Case{"bytes", "[]", "ok:"},
        Case{"bytes", "[256]", "invalid value: integer `256`, expected u8"},
        Case{"bytes", "[-1]", "invalid value: integer `-1`, expected u8"},
        Case{"bytes", "[1.5]", "invalid type: floating point `1.5`, expected u8"},
        Case{"bytes", R"("AAE=")", R"(invalid type: string "AAE=", expected a sequence)"},
        Case{"any", R"({"b":[1,2.0],"a":null})", R"(ok: {"a":null,"b":[1,2.0]})"}));

INSTANTIATE_TEST_SUITE_P(
    CreatePositions, ArgumentReading,
    ::testing::Values(
        Case{"positionen", "[]", "ok: []"},
        Case{"positionen", R"([{"artikel":"A","einkaufspreis":"1,50"}])",
             R"(ok: [{"artikel":"A","menge":1,"einkaufspreis":"1,50"}])"},
        Case{"positionen", R"([{"id":9,"einkaufspreis":"2","menge":-3,"artikel":"B"}])",
             R"(ok: [{"artikel":"B","menge":-3,"einkaufspreis":"2"}])"},
        Case{"positionen", R"([["A",2,"3"]])", R"(ok: [{"artikel":"A","menge":2,"einkaufspreis":"3"}])"},
        Case{"positionen", R"([{"artikel":"A","einkaufspreis":"1","menge":2.5}])",
             "invalid type: floating point `2.5`, expected i64"},
        Case{"positionen", R"([{"artikel":"A","einkaufspreis":"1","menge":9223372036854775808}])",
             "invalid value: integer `9223372036854775808`, expected i64"},
        Case{"positionen", R"([{"artikel":"A","einkaufspreis":"1","menge":null}])",
             "invalid type: null, expected i64"},
        Case{"positionen", R"([{"artikel":5,"menge":2.5,"einkaufspreis":"1"}])",
             "invalid type: integer `5`, expected a string"},
        Case{"positionen", R"([{"menge":1}])", "missing field `artikel`"},
        Case{"positionen", R"([{"artikel":"A"}])", "missing field `einkaufspreis`"},
        Case{"positionen", "[[]]", "invalid length 0, expected struct CreatePosReq with 3 elements"},
        Case{"positionen", R"([["A"]])", "invalid length 2, expected struct CreatePosReq with 3 elements"},
        Case{"positionen", R"([["A",1]])", "invalid length 2, expected struct CreatePosReq with 3 elements"},
        Case{"positionen", R"([["A",1,"2",null]])", "invalid length 4, expected fewer elements in array"},
        Case{"positionen", R"([{"artikel":"A","einkaufspreis":"1"},"x"])",
             R"(invalid type: string "x", expected struct CreatePosReq)"},
        Case{"positionen", R"({"artikel":"A"})", "invalid type: map, expected a sequence"}));

INSTANTIATE_TEST_SUITE_P(
    Kontierung, ArgumentReading,
    ::testing::Values(
        Case{"kontierung",
             R"({"belegdatum":"2024-01-02","lieferant":"L","bezeichnung":"B","betrag_brutto":12,"sonstiges":0.5})",
             R"(ok: {"belegdatum":"2024-01-02","lieferant":"L","bezeichnung":"B","betrag_brutto":12.0,"sonstiges":0.5})"},
        Case{"kontierung", R"(["d","l","b",1e2,-0])",
             R"(ok: {"belegdatum":"d","lieferant":"l","bezeichnung":"b","betrag_brutto":100.0,"sonstiges":-0.0})"},
        Case{"kontierung", R"({"belegdatum":"d","lieferant":"l","bezeichnung":"b","betrag_brutto":1})",
             "missing field `sonstiges`"},
        Case{"kontierung", R"({"sonstiges":"x","betrag_brutto":"y"})", R"(invalid type: string "y", expected f64)"},
        Case{"kontierung", R"(["d","l","b",1])", "invalid length 4, expected struct Kontierung with 5 elements"},
        Case{"kontierung", R"(["d","l","b",1,2,3])", "invalid length 6, expected fewer elements in array"},
        Case{"kontierung", R"("d")", R"(invalid type: string "d", expected struct Kontierung)"}));

}  // namespace
}  // namespace quorvel::wire
