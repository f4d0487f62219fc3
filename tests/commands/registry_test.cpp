// The registry of this build as the page meets it: which names it answers, where they run, the
// arguments each reads, and the exact texts with which it refuses them. The rows come from their
// areas (envelope rows take their arguments from their request records), so this is where they
// are checked against what the page sends.
#include "commands/registry.hpp"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "answers.hpp"
#include "app/dispatcher.hpp"
#include "wire/json_writer.hpp"

namespace quorvel::commands {
namespace {

using app::testing::Answers;

// The responder files the answer under the given id, so a test can tell which call was answered
// and how often. The empty object stands for a call without arguments.
app::Invocation call(Answers& answers, int id, std::string command, wire::Value arguments = wire::Object{}) {
  return app::Invocation{std::move(command), std::move(arguments), answers.responder(id)};
}

// Answers arrive as JSON, so an expected text has to be quoted and escaped the same way. The
// quotes in string "2024", for instance, arrive with a backslash before each.
std::string json_quoted(const std::string& text) {
  std::string json;
  wire::append_string(json, text);
  return json;
}

// "key:type" of each argument, in reading order.
std::string arguments_of(const app::CommandRow& row) {
  // Indexed by the numeric value of the argument's type, so this list has to keep the order of
  // that enum and grow with it. A reordering would silently give arguments the wrong names, and a
  // type past the tenth has no entry.
  static constexpr const char* kTypes[] = {"text", "optional_text", "boolean", "u32", "i64",
                                           "u64",  "texts",         "bytes",   "any", "record"};
  std::string out;
  for (const auto& argument : row.arguments) {
    if (!out.empty()) out += ' ';
    // For auslagen_open the two rounds build "jahr:u32 monat:text". The blank goes in before every
    // argument but the first, so a command without arguments gives an empty string.
    out += argument.key + ":" + kTypes[static_cast<int>(argument.type)];
  }
  return out;
}

// Pins name, argument order, argument types and the place of execution for each command listed.
// The order counts, because the first argument that cannot be read is the one a refusal names.
// Only listed commands are looked up, so a new command needs its own line here to be covered.
TEST(Registry, AnswersThePagesCommandsWithTheirArguments) {
  const struct {
    const char* name;
    const char* arguments;
    app::Runs runs;
  } commands[] = {
      {"login", "username:text password:text", app::Runs::task},
      {"logout", "", app::Runs::task},
      {"current_user", "", app::Runs::inline_call},
      {"app_action", "req:any", app::Runs::task},
      {"ssh_zugang", "host:text art:text name:text", app::Runs::task},
      {"start_netz_stream", "", app::Runs::inline_call},
      {"auslagen_historie", "", app::Runs::task},
      {"auslagen_open", "jahr:u32 monat:text", app::Runs::task},
      {"auslagen_kopf", "jahr:u32 monat:text abteilung:text position:text", app::Runs::task},
      {"auslagen_kontierung", "belegId:u64 kontierung:record", app::Runs::task},
      {"auslagen_upload", "jahr:u32 monat:text filename:text contentType:text bytes:bytes", app::Runs::task},
      {"auslagen_delete", "belegId:u64", app::Runs::task},
      {"auslagen_submit", "jahr:u32 monat:text", app::Runs::task},
      {"auslagen_download", "jahr:u32 monat:text fmt:text", app::Runs::task},
      {"auslagen_beleg_download", "belegId:u64", app::Runs::task},
      {"bestellungen_list", "archiviert:boolean", app::Runs::task},
      {"bestellungen_create", "empfaengerSam:optional_text empfaengerName:text lieferant:text positionen:record",
       app::Runs::task},
      {"bestellungen_status", "id:i64 status:text", app::Runs::task},
      {"bestellungen_archive", "id:i64 archiviert:boolean", app::Runs::task},
      {"bestellungen_einsenden", "id:i64 verkaufspreise:texts", app::Runs::task},
      {"bestellungen_field", "id:i64 field:text value:text", app::Runs::task},
      {"bestellungen_positionen_add", "id:i64 positionen:record", app::Runs::task},
      {"bestellungen_position_update",
       "id:i64 posId:i64 artikel:text menge:i64 einkaufspreis:text verkaufspreis:text", app::Runs::task},
      {"bestellungen_position_delete", "id:i64 posId:i64", app::Runs::task},
      {"bestellungen_tracking_refresh", "id:i64", app::Runs::task},
      {"bestellungen_audit", "id:i64", app::Runs::task},
      {"bestellungen_ad_users", "q:text", app::Runs::task},
      {"bestellungen_dokument", "id:i64 art:text", app::Runs::task},
  };
  const auto commands_of_this_build = registry();
  for (const auto& command : commands) {
    const auto* row = commands_of_this_build.find(command.name);
    // Stops the test on a missing command, since the checks below dereference the row.
    ASSERT_NE(row, nullptr) << command.name;
    EXPECT_EQ(arguments_of(*row), command.arguments) << command.name;
    EXPECT_EQ(row->runs, command.runs) << command.name;
  }
}

// Drives current_user through the states of the session: none, stored, replaced and taken. The
// dispatcher is built once, before any session exists, so this also shows that it sees what is
// stored later through the test's own handle.
TEST(Registry, CurrentUserAnswersInlineFromTheSessionState) {
  app::AppHandle app({}, nullptr);
  app::Dispatcher dispatcher(app, registry());
  Answers answers;

  // Answered before invoke_handler returns: it runs on the caller's thread.
  ASSERT_TRUE(dispatcher.invoke_handler(call(answers, 1, "current_user", wire::Object{{"extra", 1}})));
  // The size is asserted before the first element is read. The call carried an unknown key,
  // "extra", which must not lead to a refusal.
  ASSERT_EQ(answers.of(1).size(), 1u);
  EXPECT_TRUE(answers.of(1)[0].ok);
  EXPECT_EQ(answers.of(1)[0].json, "null");

  // The quotes in the name check that the answer is escaped. The device value and the last number
  // of the session must not appear in the answer, which holds only username and groups.
  app.auth_state().store(identity::AuthSession{"anna \"a\"", {"staff", "ops"}, "dev", 0});
  ASSERT_TRUE(dispatcher.invoke_handler(call(answers, 2, "current_user")));
  ASSERT_EQ(answers.of(2).size(), 1u);
  EXPECT_EQ(answers.of(2)[0].json, R"({"username":"anna \"a\"","groups":["staff","ops"]})");

  // Stored over the earlier session without taking that one first. An empty list of groups has to
  // come out as [] and not as null, so the page can always treat it as a list.
  app.auth_state().store(identity::AuthSession{"bert", {}, "dev", 0});
  ASSERT_TRUE(dispatcher.invoke_handler(call(answers, 3, "current_user")));
  EXPECT_EQ(answers.of(3)[0].json, R"({"username":"bert","groups":[]})");

  // Taking the session removes it, so the answer is null again, as at the start.
  app.auth_state().take();
  ASSERT_TRUE(dispatcher.invoke_handler(call(answers, 4, "current_user")));
  EXPECT_EQ(answers.of(4)[0].json, "null");
}

// Names must match exactly. For any other name the dispatcher returns false and gives no answer,
// which leaves the call to be handled elsewhere.
TEST(Registry, LeavesOtherNamesToTheFrontEnd) {
  app::Dispatcher dispatcher(app::AppHandle({}, nullptr), registry());
  Answers answers;
  // Near misses on purpose: a trailing blank, other capitals, a name cut short, a bare prefix, an
  // extra letter at the end. The length 6 keeps the NUL as part of the last name; without it the
  // string would end before the NUL and be the real command login.
  const std::string names[] = {"current_user ", "Current_User", "current_use", "", "bestellungen", "plugin:app|version",
                               "bestellungen_tracking_refreshX", std::string("login\0", 6)};
  // Sharing one id is fine here, as no call may be answered at all.
  for (const auto& name : names) EXPECT_FALSE(dispatcher.invoke_handler(call(answers, 1, name))) << name;
  EXPECT_EQ(answers.count(), 0u);
}

// One call and the text it must be refused with. The arguments are held in the form the dispatcher
// takes, so a case can pass an object, an array or raw bytes.
struct Refusal {
  std::string command;
  wire::InvokeArguments arguments;
  std::string text;
};

// Each call is answered once, with its refusal text.
void expect_refused(std::span<const Refusal> cases) {
  // Empty settings are enough: each case has to be refused while its arguments are read, before
  // the command itself would need a service.
  app::Dispatcher dispatcher(app::AppHandle({}, nullptr), registry());
  Answers answers;
  int id = 0;
  for (const auto& c : cases) {
    // True although the call will be refused: the name is known, so the dispatcher takes the call
    // and the refusal travels through the responder. The running id equals the index of the case.
    ASSERT_TRUE(dispatcher.invoke_handler(app::Invocation{c.command, c.arguments, answers.responder(id++)}));
  }
  // Most of these commands run as tasks and may answer after invoke_handler has returned, so all
  // answers are awaited before any is checked.
  ASSERT_TRUE(answers.wait_for(cases.size()));
  for (int i = 0; i < id; ++i) {
    auto replies = answers.of(i);
    ASSERT_EQ(replies.size(), 1u) << i;
    EXPECT_FALSE(replies[0].ok) << i;
    EXPECT_EQ(replies[0].json, json_quoted(cases[i].text)) << i;
  }
}

// The first unreadable argument in row order is named, whatever else is missing. An array has no
// keys and counts as missing them, while raw bytes get a text of their own. An optional argument
// may be absent from an object, so bestellungen_create complains about empfaengerName there, but
// with raw bytes it already fails at empfaengerSam. Keys are case-sensitive: "Id" does not serve
// as id.
TEST(Registry, RefusesMissingArgumentsWithTheirTexts) {
  const Refusal cases[] = {
      {"bestellungen_list", wire::Object{},
       "invalid args `archiviert` for command `bestellungen_list`: command bestellungen_list missing required key "
       "archiviert"},
      {"bestellungen_list", wire::Array{true},
       "invalid args `archiviert` for command `bestellungen_list`: command bestellungen_list missing required key "
       "archiviert"},
      {"bestellungen_list", std::vector<std::uint8_t>{1, 2},
       "invalid args `archiviert` for command `bestellungen_list`: command bestellungen_list expected a value for key "
       "archiviert but the IPC call used a bytes payload"},
      {"bestellungen_status", wire::Object{{"Id", 1}, {"STATUS", "x"}},
       "invalid args `id` for command `bestellungen_status`: command bestellungen_status missing required key id"},
      {"bestellungen_create", wire::Object{{"lieferant", "x"}},
       "invalid args `empfaengerName` for command `bestellungen_create`: command bestellungen_create missing "
       "required key empfaengerName"},
      {"bestellungen_create", std::vector<std::uint8_t>{},
       "invalid args `empfaengerSam` for command `bestellungen_create`: command bestellungen_create expected a value "
       "for key empfaengerSam but the IPC call used a bytes payload"},
      {"login", wire::Object{{"username", "anna"}},
       "invalid args `password` for command `login`: command login missing required key password"},
  };
  expect_refused(cases);
}

// A value that is present but does not fit is told apart by its text: invalid type for the wrong
// kind of value, invalid value for a number out of range.
TEST(Registry, RefusesValuesOfTheWrongTypeOrRangeWithTheirTexts) {
  using O = wire::Object;
  using A = wire::Array;
  // The large numbers sit just past a limit: 4294967296 is 2^32, one more than u32 holds, and
  // 9223372036854775808 is 2^63, one more than i64 holds. 2024.0 is refused although it is whole,
  // since a floating point number is never taken as an integer. Where both jahr and monat are
  // wrong, only jahr is reported. In a list the offending element is named, such as 256 among the
  // bytes.
  const Refusal cases[] = {
      {"auslagen_open", O{{"jahr", "2024"}, {"monat", "01"}},
       "invalid args `jahr` for command `auslagen_open`: invalid type: string \"2024\", expected u32"},
      {"auslagen_open", O{{"jahr", -1}, {"monat", "01"}},
       "invalid args `jahr` for command `auslagen_open`: invalid value: integer `-1`, expected u32"},
      {"auslagen_open", O{{"jahr", std::uint64_t{4294967296}}, {"monat", "01"}},
       "invalid args `jahr` for command `auslagen_open`: invalid value: integer `4294967296`, expected u32"},
      {"auslagen_open", O{{"jahr", 2024.0}, {"monat", "01"}},
       "invalid args `jahr` for command `auslagen_open`: invalid type: floating point `2024.0`, expected u32"},
      {"auslagen_open", O{{"jahr", 2024}, {"monat", 1}},
       "invalid args `monat` for command `auslagen_open`: invalid type: integer `1`, expected a string"},
      {"auslagen_open", O{{"jahr", true}, {"monat", 1}},
       "invalid args `jahr` for command `auslagen_open`: invalid type: boolean `true`, expected u32"},
      {"bestellungen_list", O{{"archiviert", nullptr}},
       "invalid args `archiviert` for command `bestellungen_list`: invalid type: null, expected a boolean"},
      {"bestellungen_status", O{{"id", std::uint64_t{9223372036854775808u}}, {"status", "x"}},
       "invalid args `id` for command `bestellungen_status`: invalid value: integer `9223372036854775808`, expected "
       "i64"},
      {"auslagen_delete", O{{"belegId", -5}},
       "invalid args `belegId` for command `auslagen_delete`: invalid value: integer `-5`, expected u64"},
      {"bestellungen_einsenden", O{{"id", 1}, {"verkaufspreise", A{"1,00", 2}}},
       "invalid args `verkaufspreise` for command `bestellungen_einsenden`: invalid type: integer `2`, expected a "
       "string"},
      {"bestellungen_create", O{{"empfaengerSam", 7}, {"empfaengerName", "n"}, {"lieferant", "l"}, {"positionen", A{}}},
       "invalid args `empfaengerSam` for command `bestellungen_create`: invalid type: integer `7`, expected a string"},
      {"bestellungen_create", O{{"empfaengerName", "n"}, {"lieferant", "l"}, {"positionen", O{}}},
       "invalid args `positionen` for command `bestellungen_create`: invalid type: map, expected a sequence"},
      {"bestellungen_positionen_add", O{{"id", 1}, {"positionen", A{A{"A"}}}},
       "invalid args `positionen` for command `bestellungen_positionen_add`: invalid length 2, expected struct "
       "CreatePosReq with 3 elements"},
      {"auslagen_kontierung", O{{"belegId", 1}, {"kontierung", "x"}},
       "invalid args `kontierung` for command `auslagen_kontierung`: invalid type: string \"x\", expected struct "
       "Kontierung"},
      {"auslagen_upload",
       O{{"jahr", 2024}, {"monat", "01"}, {"filename", "a.pdf"}, {"contentType", "application/pdf"}, {"bytes", A{0, 255, 256}}},
       "invalid args `bytes` for command `auslagen_upload`: invalid value: integer `256`, expected u8"},
      {"ssh_zugang", O{{"host", "h"}, {"art", 1}, {"name", "n"}},
       "invalid args `art` for command `ssh_zugang`: invalid type: integer `1`, expected a string"},
  };
  expect_refused(cases);
}

}  // namespace
}  // namespace quorvel::commands
