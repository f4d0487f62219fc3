// Call arguments read with byte arrays packed: whatever the text, the arguments unpacked are
// exactly what parse_value reads, or the error is exactly its error; only top-level members that
// are plain arrays of byte values are packed.
#include <gtest/gtest.h>

#include "wire/call_arguments.hpp"
#include "wire/json_writer.hpp"
#include "wire/value_reader.hpp"

namespace quorvel::wire {
namespace {

struct Case {
  std::string text;
  std::vector<std::string> packed;  // keys kept packed, in order
};

std::vector<std::string> packed_keys(const CallArguments& arguments) {
  std::vector<std::string> keys;
  for (const auto& [key, bytes] : arguments.byte_arrays) keys.push_back(key);
  return keys;
}

TEST(CallArguments, ReadLikeFreeValuesWithByteArraysPacked) {
  const Case cases[] = {
      {R"({"jahr":2026,"bytes":[0,1,9,10,99,100,255]})", {"bytes"}},
      {R"({"bytes":[]})", {"bytes"}},
      {"{ \"bytes\" : [ 1 ,\n\t2\r, 3 ] , \"x\":[1]}", {"bytes", "x"}},
      // Anything but plain bytes reads as a free value.
      {R"({"bytes":[1,256]})", {}},
      {R"({"bytes":[1,2.5]})", {}},
      {R"({"bytes":[1,-1]})", {}},
      {R"({"bytes":[1,1e2]})", {}},
      {R"({"bytes":[1,"2"]})", {}},
      {R"({"bytes":[[1]]})", {}},
      {R"({"nested":{"bytes":[1,2]}})", {}},
      {R"([1,2,3])", {}},
      // A key given twice keeps its later value, packed or not.
      {R"({"b":[1],"b":"x"})", {}},
      {R"({"b":"x","b":[1,2]})", {"b"}},
      {R"({"b":[1],"b":[2,3]})", {"b"}},
      // Malformed texts fail with parse_value's own error.
      {R"({"bytes":[01]})", {}},
      {R"({"bytes":[1,]})", {}},
      {R"({"bytes":[1 2]})", {}},
      {R"({"bytes":[1,2)", {}},
      {R"({"bytes":[1,2]} x)", {}},
      {R"({"bytes":[1,2],})", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto expected = parse_value(c.text);
    auto read = parse_call_arguments(c.text);
    ASSERT_EQ(read.ok(), expected.ok());
    if (!read) {
      EXPECT_EQ(read.error(), expected.error());
      continue;
    }
    EXPECT_EQ(write_value(unpacked_value(*read)), write_value(*expected));
    EXPECT_EQ(packed_keys(*read), c.packed);
    for (const auto& key : c.packed) EXPECT_EQ(read->value.find(key), nullptr);
  }
}

TEST(CallArguments, ABigFileIsReadIntoBytes) {
  std::string text = R"({"bytes":[)";
  for (int i = 0; i < 100000; ++i) text += std::to_string(i % 256) + (i + 1 < 100000 ? "," : "");
  text += "]}";
  auto read = parse_call_arguments(text);
  ASSERT_TRUE(read);
  const auto* bytes = read->find_bytes("bytes");
  ASSERT_NE(bytes, nullptr);
  ASSERT_EQ(bytes->size(), 100000u);
  for (int i = 0; i < 100000; i += 997) EXPECT_EQ((*bytes)[i], i % 256);
}

}  // namespace
}  // namespace quorvel::wire
