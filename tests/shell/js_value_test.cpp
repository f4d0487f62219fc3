// What the page sends is read in the UI process from script values; these tests build such
// values in a script context of their own (no display needed).

#include "shell/js_value.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace quorvel::shell {
namespace {

class JsValues : public testing::Test {
 protected:
  void SetUp() override { context_ = jsc_context_new(); }
  void TearDown() override { g_object_unref(context_); }

  Result<app::InvokeArguments> read(const char* script) {
    JSCValue* v = jsc_context_evaluate(context_, script, -1);
    auto r = arguments_from_js(v);
    g_object_unref(v);
    return r;
  }
  Result<app::InvokeArguments> read_bytes(const char* script) {
    JSCValue* v = jsc_context_evaluate(context_, script, -1);
    auto r = bytes_from_js(v);
    g_object_unref(v);
    return r;
  }

  JSCContext* context_ = nullptr;
};

struct ValueCase {
  const char* script;
  wire::Value expected;
};

TEST_F(JsValues, ReadLikeJsonWithIntegersKept) {
  using wire::Array, wire::Object, wire::Null;
  const ValueCase cases[] = {
      {"({archiviert: true})", Object{{"archiviert", true}}},
      {"({jahr: 2024, monat: '03'})", Object{{"jahr", 2024u}, {"monat", "03"}}},
      {"({id: -7, x: 1.5, big: 9007199254740991})",
       Object{{"id", std::int64_t{-7}}, {"x", 1.5}, {"big", std::uint64_t{9007199254740991}}}},
      {"({z: -0, e: 1e2})", Object{{"z", -0.0}, {"e", 100u}}},
      {"({n: NaN, i: Infinity})", Object{{"n", Null{}}, {"i", Null{}}}},
      {"({gone: undefined, f() {}, kept: null})", Object{{"kept", Null{}}}},
      {"({list: [1, undefined, () => 1, 'x']})", Object{{"list", Array{1u, Null{}, Null{}, "x"}}}},
      {"({s: 'ü\\u2713\"'})", Object{{"s", "ü\u2713\""}}},
      {"undefined", Object{}},
      {"null", Null{}},
      {"'text'", "text"},
      {"({bytes: new Uint8Array([0, 255])})", Object{{"bytes", Array{0u, 255u}}}},
  };
  for (const auto& c : cases) {
    auto r = read(c.script);
    ASSERT_TRUE(r.ok()) << c.script << ": " << r.error();
    const auto* value = std::get_if<wire::Value>(&*r);
    ASSERT_NE(value, nullptr) << c.script;
    EXPECT_EQ(*value, c.expected) << c.script;
  }
}

TEST_F(JsValues, TypedArrayAtTheTopIsARawPayload) {
  auto r = read("new Uint16Array([1, 258])");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(std::get<std::vector<std::uint8_t>>(*r), (std::vector<std::uint8_t>{1, 0, 2, 1}));
}

TEST_F(JsValues, ByteListsAreCheckedByteByByte) {
  auto ok = read_bytes("[0, 1, 255]");
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(std::get<std::vector<std::uint8_t>>(*ok), (std::vector<std::uint8_t>{0, 1, 255}));
  for (const char* bad : {"[256]", "[-1]", "[1.5]", "['1']", "({length: 1})"}) {
    EXPECT_FALSE(read_bytes(bad).ok()) << bad;
  }
}

TEST_F(JsValues, DeepOrCyclicValuesAreRefusedNotFollowed) {
  EXPECT_FALSE(read("(() => { const o = {}; o.self = o; return o; })()").ok());
  EXPECT_FALSE(read("(() => { let v = []; for (let i = 0; i < 10000; ++i) v = [v]; return v; })()").ok());
  EXPECT_TRUE(read("(() => { let v = []; for (let i = 0; i < 30; ++i) v = [v]; return {v}; })()").ok());
}

}  // namespace
}  // namespace quorvel::shell
