// A raw byte payload arrives as a script value of the UI process; these tests build such values
// in a script context of their own (no display needed).

#include "shell/js_value.hpp"

#include <gtest/gtest.h>


namespace quorvel::shell {
namespace {

class JsValues : public testing::Test {
 protected:
  void SetUp() override { context_ = jsc_context_new(); }
  void TearDown() override { g_object_unref(context_); }

  Result<wire::InvokeArguments> read_bytes(const char* script) {
    JSCValue* v = jsc_context_evaluate(context_, script, -1);
    auto r = bytes_from_js(v);
    g_object_unref(v);
    return r;
  }

  JSCContext* context_ = nullptr;
};

TEST_F(JsValues, ByteListsAreCheckedByteByByte) {
  auto ok = read_bytes("[0, 1, 255]");
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(std::get<std::vector<std::uint8_t>>(*ok), (std::vector<std::uint8_t>{0, 1, 255}));
  for (const char* bad : {"[256]", "[-1]", "[1.5]", "['1']", "[null]", "({length: 1})", "'0,1'"}) {
    EXPECT_FALSE(read_bytes(bad).ok()) << bad;
  }
}

}  // namespace
}  // namespace quorvel::shell
