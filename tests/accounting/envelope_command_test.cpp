// The generic envelope command's rows: the request record is the row's argument table, each member
// read from its argument in camelCase, as the member's type, in the members' order; and the record
// is filled from what was read. The rows at work are proven end to end: sealing and replies by the
// order and expense suites, the session check and the resend by accounting_session_test.
#include "accounting/envelope_command.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wire/json_writer.hpp"
#include "wire/record_io.hpp"

namespace quorvel::accounting {
namespace {

// Records of a made-up command: one member of each kind an argument can have.
struct Item {
  std::string name;
  std::int64_t count = 1;
};
struct EveryKindReq {
  std::int64_t id = 0;
  std::optional<std::string> note_text;
  bool urgent = false;
  std::uint32_t year = 0;
  std::uint64_t receipt_id = 0;
  std::vector<std::string> tags;
  std::vector<Item> items;
  Item first_item;
};
struct Ack {
  bool ok = false;
};

}  // namespace
}  // namespace quorvel::accounting

namespace quorvel::wire {

template <>
struct Wire<accounting::Item> {
  using R = accounting::Item;
  static constexpr std::string_view name = "Item";
  static constexpr auto members = std::tuple{member("name", &R::name), member("count", &R::count, Absence::defaulted)};
};
template <>
struct Wire<accounting::EveryKindReq> {
  using R = accounting::EveryKindReq;
  static constexpr std::string_view name = "EveryKindReq";
  static constexpr auto members =
      std::tuple{member("id", &R::id),         member("note_text", &R::note_text, Absence::optional),
                 member("urgent", &R::urgent), member("year", &R::year),
                 member("receipt_id", &R::receipt_id), member("tags", &R::tags),
                 member("items", &R::items),   member("first_item", &R::first_item)};
};
template <>
struct Wire<accounting::Ack> {
  static constexpr std::string_view name = "Ack";
  static constexpr auto members = std::tuple{member("ok", &accounting::Ack::ok)};
};
QUORVEL_WIRE_RECORD(accounting::Item);
QUORVEL_WIRE_RECORD(accounting::EveryKindReq);
QUORVEL_WIRE_RECORD(accounting::Ack);
template Result<std::vector<accounting::Item>> read_argument<std::vector<accounting::Item>>(const Value&);

}  // namespace quorvel::wire

namespace quorvel::accounting {
namespace {

using app::ArgumentType;

TEST(EnvelopeCommandRows, ArgumentKeysAreTheMembersInCamelCase) {
  EXPECT_EQ(detail::argument_key("empfaenger_sam"), "empfaengerSam");
  EXPECT_EQ(detail::argument_key("pos_id"), "posId");
  EXPECT_EQ(detail::argument_key("beleg_id"), "belegId");
  EXPECT_EQ(detail::argument_key("id"), "id");
}

TEST(EnvelopeCommandRows, TheRequestRecordIsTheArgumentTable) {
  const auto row = envelope_command<EveryKindReq, Ack>("every_kind", "/every");
  EXPECT_EQ(row.name, "every_kind");
  const std::pair<std::string, ArgumentType> expected[] = {
      {"id", ArgumentType::i64},           {"noteText", ArgumentType::optional_text}, {"urgent", ArgumentType::boolean},
      {"year", ArgumentType::u32},         {"receiptId", ArgumentType::u64},          {"tags", ArgumentType::texts},
      {"items", ArgumentType::record},     {"firstItem", ArgumentType::record},
  };
  ASSERT_EQ(row.arguments.size(), std::size(expected));
  for (std::size_t i = 0; i < row.arguments.size(); ++i) {
    EXPECT_EQ(row.arguments[i].key, expected[i].first) << i;
    EXPECT_EQ(row.arguments[i].type, expected[i].second) << i;
    EXPECT_EQ(row.arguments[i].read_record != nullptr, expected[i].second == ArgumentType::record) << i;
  }
  EXPECT_TRUE((envelope_command<EmptyRequest, Ack>("nothing", "/n").arguments.empty()));
  EXPECT_EQ(envelope_command<Item>("item", "/i", drop_reply).arguments.size(), 2u);
}

// What the page sent, read by the row's arguments, becomes the sealed request record.
TEST(EnvelopeCommandRows, FillTheRequestFromTheArgumentsRead) {
  const auto row = envelope_command<EveryKindReq, Ack>("every_kind", "/every");
  using O = wire::Object;
  using A = wire::Array;
  const struct {
    wire::Value page;
    std::string request;
  } cases[] = {
      {O{{"id", -4},
         {"noteText", "eilig"},
         {"urgent", true},
         {"year", 2024},
         {"receiptId", std::uint64_t{18446744073709551615u}},
         {"tags", A{"a", "b"}},
         {"items", A{O{{"name", "Stift"}}, A{"Block", 3}}},
         {"firstItem", O{{"name", "Mappe"}, {"count", 2}}},
         {"note_text", "passed over"}},
       R"({"id":-4,"note_text":"eilig","urgent":true,"year":2024,"receipt_id":18446744073709551615,)"
       R"("tags":["a","b"],"items":[{"name":"Stift","count":1},{"name":"Block","count":3}],)"
       R"("first_item":{"name":"Mappe","count":2}})"},
      {O{{"id", 0}, {"urgent", false}, {"year", 0}, {"receiptId", 0}, {"tags", A{}}, {"items", A{}}, {"firstItem", A{"x"}}},
       R"({"id":0,"note_text":null,"urgent":false,"year":0,"receipt_id":0,"tags":[],"items":[],)"
       R"("first_item":{"name":"x","count":1}})"},
  };
  std::vector<std::string> keys;
  for (const auto& argument : row.arguments) keys.push_back(argument.key);
  for (const auto& c : cases) {
    auto args = app::CommandArguments::read(wire::InvokeArguments(c.page), row.name, row.arguments);
    ASSERT_TRUE(args) << args.error();
    EXPECT_EQ(wire::write_json(detail::request_from<EveryKindReq>(*args, keys)), c.request);
  }
}

TEST(EnvelopeCommandRows, ACommandWithoutArgumentsSealsTheEmptyObject) {
  EXPECT_EQ(wire::write_json(EmptyRequest{}), "{}");
}

}  // namespace
}  // namespace quorvel::accounting
