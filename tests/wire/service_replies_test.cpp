// The plain replies read straight from response bodies, the stored device-key record and the
// identity server's login reply.
#include <gtest/gtest.h>

#include "case_name.hpp"
#include "read_helpers.hpp"
#include "wire/service_replies.hpp"
#include "wire/user.hpp"

namespace quorvel::wire {
namespace {

using testing::outcome;

// document is a view, so it needs a literal or other text that outlives the tests; a temporary
// std::string would dangle. expected owns its text, and its "ok: " prefix tells a successful read
// from an error.
struct Case {
  std::string_view name;
  std::string_view document;
  std::string expected;
};

class SessionInfoReply : public ::testing::TestWithParam<Case> {};
// outcome writes a successful record back, so one comparison covers the reader, the written member
// order and the error text.
TEST_P(SessionInfoReply, Reads) { EXPECT_EQ(outcome<SessionInfo>(GetParam().document), GetParam().expected); }
// A missing username becomes an empty one, yet null is refused. Type errors give the column of the
// value's last byte, counted from 1: null in {"username":null} fills 13 to 16, hence 16. A
// repeated key fails at the closing quote of its second occurrence, column 26, before its value.
// In ["anna","x"] the surplus element starts at column 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionInfoReply,
    ::testing::Values(
        Case{"reads_empty_object", "{}", R"(ok: {"username":""})"},
        Case{"reads_empty_array", "[]", R"(ok: {"username":""})"},
        Case{"reads_past_unknown_members", R"({"user":"x","n":[1]})", R"(ok: {"username":""})"},
        Case{"reads_object", R"({"username":"anna"})", R"(ok: {"username":"anna"})"},
        Case{"reads_array", R"(["anna"])", R"(ok: {"username":"anna"})"},
        Case{"refuses_array_of_2", R"(["anna","x"])", "trailing characters at line 1 column 9"},
        Case{"refuses_null_username", R"({"username":null})",
             "invalid type: null, expected a string at line 1 column 16"},
        Case{"refuses_number_username", R"({"username":1})",
             "invalid type: integer `1`, expected a string at line 1 column 13"},
        Case{"refuses_repeated_username", R"({"username":"a","username":"b"})",
             "duplicate field `username` at line 1 column 26"},
        Case{"refuses_boolean", "true",
             "invalid type: boolean `true`, expected struct SessionInfo at line 1 column 4"}),
    quorvel::testing::CaseName());

class EncResponseReply : public ::testing::TestWithParam<Case> {};
TEST_P(EncResponseReply, Reads) { EXPECT_EQ(outcome<EncResponse>(GetParam().document), GetParam().expected); }
// No member has a default here: the missing nonce is reported at the closing brace, column 27, and
// the short array at its closing bracket, column 9. The texts are not checked as base64, so "c" is
// accepted. In the UTF-8 case \xc3 needs a continuation byte but gets \x28, and the error comes at
// the closing quote, column 17.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncResponseReply,
    ::testing::Values(
        Case{"reads_object_past_unknown_member", R"({"data_base64":"d","ct_base64":"c","nonce_base64":"n","x":0})",
             R"(ok: {"ct_base64":"c","nonce_base64":"n","data_base64":"d"})"},
        Case{"reads_array", R"(["c","n","d"])", R"(ok: {"ct_base64":"c","nonce_base64":"n","data_base64":"d"})"},
        Case{"refuses_missing_nonce", R"({"ct_base64":"not base64!"})",
             "missing field `nonce_base64` at line 1 column 27"},
        Case{"refuses_array_of_2", R"(["c","n"])",
             "invalid length 2, expected struct EncResponse with 3 elements at line 1 column 9"},
        Case{"refuses_string", R"("c")", R"(invalid type: string "c", expected struct EncResponse at line 1 column 3)"},
        Case{"refuses_invalid_utf8", "{\"ct_base64\":\"\xc3\x28\",\"nonce_base64\":\"n\",\"data_base64\":\"d\"}",
             "invalid unicode code point at line 1 column 17"}),
    quorvel::testing::CaseName());

class GespeichertRecord : public ::testing::TestWithParam<Case> {};
TEST_P(GespeichertRecord, Reads) {
  // Input::text replaces the default Input::bytes that the other suites read with.
  EXPECT_EQ(outcome<Gespeichert>(GetParam().document, Input::text), GetParam().expected);
}
// A line end after the object is accepted, but x after a space is not. With device_id and expires
// both absent the error names device_id, the earlier member, so reordering the members would
// change this text.
INSTANTIATE_TEST_SUITE_P(
    Cases, GespeichertRecord,
    ::testing::Values(
        Case{"reads_object_with_line_end",
             R"({"user":"u","device_id":"d","k_dev_b64":"k","expires":1700000000})" "\n",
             R"(ok: {"user":"u","device_id":"d","k_dev_b64":"k","expires":1700000000})"},
        Case{"reads_array", R"(["u","d","k",1])", R"(ok: {"user":"u","device_id":"d","k_dev_b64":"k","expires":1})"},
        Case{"refuses_missing_expires", R"({"user":"u","device_id":"d","k_dev_b64":"k"})",
             "missing field `expires` at line 1 column 44"},
        Case{"refuses_missing_device_id", R"({"user":"u","k_dev_b64":"k"})",
             "missing field `device_id` at line 1 column 28"},
        Case{"refuses_array_of_3", R"(["u","d","k"])",
             "invalid length 3, expected struct Gespeichert with 4 elements at line 1 column 13"},
        Case{"refuses_trailing_characters", R"({"user":"u","device_id":"d","k_dev_b64":"k","expires":1} x)",
             "trailing characters at line 1 column 58"}),
    quorvel::testing::CaseName());

class LoginAntwortReply : public ::testing::TestWithParam<Case> {};
TEST_P(LoginAntwortReply, Reads) { EXPECT_EQ(outcome<LoginAntwort>(GetParam().document), GetParam().expected); }
// Shared by the object and array cases, which must give the same record. The object lists its
// members in reverse and adds a token; neither shows here.
const std::string kLogin = R"(ok: {"user":"Anna","groups":["a","b"],"mlkem_ct":"Y3Q=","device_id":"dev","expires":9})";
// -5 is an integer outside the range of u64 and so an invalid value, whereas "5" is an invalid
// type and is not converted to a number.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginAntwortReply,
    ::testing::Values(
        Case{"reads_object_past_token",
             R"({"token":"t","expires":9,"device_id":"dev","mlkem_ct":"Y3Q=","groups":["a","b"],"user":"Anna"})",
             kLogin},
        Case{"reads_array", R"(["Anna",["a","b"],"Y3Q=","dev",9])", kLogin},
        Case{"refuses_array_of_4", R"(["Anna",["a","b"],"Y3Q=","dev"])",
             "invalid length 4, expected struct LoginAntwort with 5 elements at line 1 column 31"},
        Case{"refuses_negative_expires", R"({"user":"Anna","groups":[],"mlkem_ct":"","device_id":"d","expires":-5})",
             "invalid value: integer `-5`, expected u64 at line 1 column 69"},
        Case{"refuses_string_expires", R"({"user":"Anna","groups":[],"mlkem_ct":"","device_id":"d","expires":"5"})",
             R"(invalid type: string "5", expected u64 at line 1 column 70)"},
        Case{"refuses_number_in_groups", R"({"user":"Anna","groups":[1],"mlkem_ct":"","device_id":"d","expires":5})",
             "invalid type: integer `1`, expected a string at line 1 column 26"},
        Case{"refuses_null_groups", R"({"user":"Anna","groups":null,"mlkem_ct":"","device_id":"d","expires":5})",
             "invalid type: null, expected a sequence at line 1 column 28"}),
    quorvel::testing::CaseName());

// v holds an array, so skipping an unknown member has to consume nested values too.
TEST(PubkeyWrapReply, ReadsTheKeyAndDropsTheRest) {
  EXPECT_EQ(outcome<PubkeyWrap>(R"({"alg":"kyber1024","public_key":"UEs=","v":[2]})"), R"(ok: {"public_key":"UEs="})");
}

// Writing z before a shows that groups are not sorted, and an empty list is written as [] instead
// of being left out.
TEST(UserRecord, IsWrittenWithItsGroupsInOrder) {
  EXPECT_EQ(write_json(User{"anna", {}}), R"({"username":"anna","groups":[]})");
  EXPECT_EQ(write_json(User{"a\"b", {"z", "a"}}), R"({"username":"a\"b","groups":["z","a"]})");
}

}  // namespace
}  // namespace quorvel::wire
