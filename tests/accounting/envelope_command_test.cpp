// The generic envelope command's rows: each request record must carry exactly its command's
// arguments, in camelCase, in the table's order and of the table's types, or the row is not made.
// The rows at work (sealing, replies, the session check, the resend) are proven end to end by the
// order and expense suites.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "accounting/envelope_command.hpp"
#include "expenses/records.hpp"
#include "orders/order_replies.hpp"
#include "orders/order_requests.hpp"
#include "wire/record_io.hpp"

namespace quorvel::accounting {
namespace {

// Two records that no real command has: the members of bestellungen_status out of order, and the
// year of auslagen_open as a signed number.
struct StatusThenId {
  std::string status;
  std::int64_t id = 0;
};
struct SignedYearMonth {
  std::int64_t jahr = 0;
  std::string monat;
};

}  // namespace
}  // namespace quorvel::accounting

namespace quorvel::wire {

template <>
struct Wire<accounting::StatusThenId> {
  using R = accounting::StatusThenId;
  static constexpr std::string_view name = "StatusThenId";
  static constexpr auto members = std::tuple{member("status", &R::status), member("id", &R::id)};
};
template <>
struct Wire<accounting::SignedYearMonth> {
  using R = accounting::SignedYearMonth;
  static constexpr std::string_view name = "SignedYearMonth";
  static constexpr auto members = std::tuple{member("jahr", &R::jahr), member("monat", &R::monat)};
};
QUORVEL_WIRE_RECORD(accounting::StatusThenId);
QUORVEL_WIRE_RECORD(accounting::SignedYearMonth);

}  // namespace quorvel::wire

namespace quorvel::accounting {
namespace {

using namespace orders;
using namespace expenses;

TEST(EnvelopeCommandRows, ArgumentKeysAreTheMembersInCamelCase) {
  EXPECT_EQ(detail::argument_key("empfaenger_sam"), "empfaengerSam");
  EXPECT_EQ(detail::argument_key("pos_id"), "posId");
  EXPECT_EQ(detail::argument_key("beleg_id"), "belegId");
  EXPECT_EQ(detail::argument_key("id"), "id");
}

TEST(EnvelopeCommandRows, AreCheckedAgainstTheCommandTableWhenMade) {
  using Make = AccountingCommand (*)();
  struct Case {
    const char* what;
    Make make;
    bool made;
  };
  const Case cases[] = {
      {"matching", [] { return envelope_command<StatusReq, MutResp>("bestellungen_status", "/s"); }, true},
      {"camelCase key", [] { return envelope_command<PositionDeleteReq, MutResp>("bestellungen_position_delete", "/d"); },
       true},
      {"optional text and list of positions",
       [] { return envelope_command<CreateReq, MutResp>("bestellungen_create", "/c"); }, true},
      {"u32 and text", [] { return envelope_command<MonatReq, OpenResp>("auslagen_open", "/o"); }, true},
      {"u64 and booking", [] { return envelope_command<KontierungReq>("auslagen_kontierung", "/k", drop_reply); }, true},
      {"no arguments", [] { return envelope_command<EmptyRequest, HistResp>("auslagen_historie", "/h"); }, true},
      {"fewer members than arguments", [] { return envelope_command<StatusReq, MutResp>("bestellungen_field", "/f"); },
       false},
      {"more members than arguments", [] { return envelope_command<FieldReq, MutResp>("bestellungen_status", "/s"); },
       false},
      {"members out of the table's order",
       [] { return envelope_command<StatusThenId, MutResp>("bestellungen_status", "/s"); }, false},
      {"another member in place of one", [] { return envelope_command<ArchiveReq, MutResp>("bestellungen_status", "/s"); },
       false},
      {"i64 for u32", [] { return envelope_command<SignedYearMonth, OpenResp>("auslagen_open", "/o"); }, false},
      {"a record for no arguments", [] { return envelope_command<MonatReq, HistResp>("auslagen_historie", "/h"); },
       false},
      {"no arguments for a record", [] { return envelope_command<EmptyRequest, OpenResp>("auslagen_open", "/o"); },
       false},
      {"no such command", [] { return envelope_command<IdReq, MutResp>("bestellungen_nachricht", "/n"); }, false},
  };
  for (const auto& c : cases) {
    if (c.made) {
      EXPECT_EQ(c.make().name.empty(), false) << c.what;
    } else {
      EXPECT_THROW(c.make(), std::logic_error) << c.what;
    }
  }
}

TEST(EnvelopeCommandRows, ACommandWithoutArgumentsSealsTheEmptyObject) {
  EXPECT_EQ(wire::write_json(EmptyRequest{}), "{}");
}

}  // namespace
}  // namespace quorvel::accounting
