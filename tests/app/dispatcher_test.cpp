#include "app/dispatcher.hpp"

#include <gtest/gtest.h>

#include <span>

#include <atomic>
#include <future>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "answers.hpp"
#include "app/dispatch_texts.hpp"
#include "commands/current_user.hpp"
#include "commands/registry.hpp"
#include "wire/json_writer.hpp"

namespace quorvel::app {
namespace {

using testing::Answers;

Invocation call(Answers& answers, int id, std::string command, wire::Value arguments = wire::Object{}) {
  return Invocation{std::move(command), std::move(arguments), answers.responder(id)};
}

std::string json_quoted(const std::string& text) {
  std::string json;
  wire::append_string(json, text);
  return json;
}

TEST(Dispatcher, UnknownNamesAreLeftToTheFrontEnd) {
  Dispatcher dispatcher(AppHandle({}, nullptr), commands::registry());
  Answers answers;
  const std::string names[] = {"current_user ", "Current_User", "current_use", "", "bestellungen", "plugin:app|version"};
  for (const auto& name : names) {
    EXPECT_FALSE(dispatcher.invoke_handler(call(answers, 1, name))) << name;
  }
  EXPECT_EQ(answers.count(), 0u);
  EXPECT_EQ(not_found_reply("current_user ").json, "\"Command current_user  not found\"");
  EXPECT_FALSE(not_found_reply("x").ok);
}

TEST(Dispatcher, CommandsOfTheTableWithoutAFunctionAreUnknown) {
  CommandRegistry registry;
  registry.add("current_user", commands::current_user);
  Dispatcher dispatcher(AppHandle({}, nullptr), std::move(registry));
  Answers answers;
  EXPECT_FALSE(dispatcher.invoke_handler(call(answers, 1, "login")));
  EXPECT_FALSE(dispatcher.invoke_handler(call(answers, 2, "bestellungen_list")));
  EXPECT_TRUE(dispatcher.invoke_handler(call(answers, 3, "current_user")));
}

TEST(Dispatcher, CurrentUserAnswersInlineFromTheSessionState) {
  AppHandle app({}, nullptr);
  Dispatcher dispatcher(app, commands::registry());
  Answers answers;

  // Answered before invoke_handler returns: it runs on the caller's thread.
  ASSERT_TRUE(dispatcher.invoke_handler(call(answers, 1, "current_user", wire::Object{{"extra", 1}})));
  ASSERT_EQ(answers.of(1).size(), 1u);
  EXPECT_TRUE(answers.of(1)[0].ok);
  EXPECT_EQ(answers.of(1)[0].json, "null");

  app.auth_state().store(AuthSession{"anna \"a\"", {"staff", "ops"}, "dev", 0});
  ASSERT_TRUE(dispatcher.invoke_handler(call(answers, 2, "current_user")));
  ASSERT_EQ(answers.of(2).size(), 1u);
  EXPECT_EQ(answers.of(2)[0].json, R"({"username":"anna \"a\"","groups":["staff","ops"]})");

  app.auth_state().store(AuthSession{"bert", {}, "dev", 0});
  ASSERT_TRUE(dispatcher.invoke_handler(call(answers, 3, "current_user")));
  EXPECT_EQ(answers.of(3)[0].json, R"({"username":"bert","groups":[]})");

  app.auth_state().take();
  ASSERT_TRUE(dispatcher.invoke_handler(call(answers, 4, "current_user")));
  EXPECT_EQ(answers.of(4)[0].json, "null");
}

// A registry of stand-ins under real names, counting how often a command function ran.
struct Probe {
  std::atomic<int> runs = 0;
  CommandRegistry registry() {
    CommandRegistry r;
    auto counted = [this](const AppHandle&, const CommandArguments&) -> CommandOutcome {
      ++runs;
      return json_null();
    };
    r.add("bestellungen_list", counted);
    r.add("bestellungen_status", counted);
    r.add("bestellungen_create", counted);
    for (const char* name : {"auslagen_open", "bestellungen_einsenden", "auslagen_kontierung", "auslagen_upload"}) {
      r.add(name, counted);
    }
    r.add("auslagen_historie", counted);
    r.add("logout", [](const AppHandle&, const CommandArguments&) -> CommandOutcome { return Err{std::string("kaputt: ä")}; });
    r.add("auslagen_delete", [](const AppHandle&, const CommandArguments&) -> CommandOutcome {
      throw std::runtime_error("broken invariant");
    });
    // Asks for its argument with another type than the table declares.
    r.add("bestellungen_audit", [](const AppHandle&, const CommandArguments& args) -> CommandOutcome {
      return JsonText{args.text("id")};
    });
    return r;
  }
};

struct Refusal {
  std::string command;
  wire::InvokeArguments arguments;
  std::string text;
};

// Each call is answered once, with its refusal text, and no command function runs.
void expect_refused_unrun(const Dispatcher& dispatcher, const Probe& probe, std::span<const Refusal> cases) {
  Answers answers;
  int id = 0;
  for (const auto& c : cases) {
    ASSERT_TRUE(dispatcher.invoke_handler(Invocation{c.command, c.arguments, answers.responder(id++)}));
  }
  ASSERT_TRUE(answers.wait_for(cases.size()));
  for (int i = 0; i < id; ++i) {
    auto replies = answers.of(i);
    ASSERT_EQ(replies.size(), 1u) << i;
    EXPECT_FALSE(replies[0].ok) << i;
    EXPECT_EQ(replies[0].json, json_quoted(cases[i].text)) << i;
  }
  EXPECT_EQ(probe.runs, 0);
}

TEST(Dispatcher, RefusesArgumentsBeforeTheCommandRuns) {
  Probe probe;
  Dispatcher dispatcher(AppHandle({}, nullptr), probe.registry());
  const Refusal cases[] = {
      {"bestellungen_list", wire::Object{},
       "invalid args `archiviert` for command `bestellungen_list`: command bestellungen_list missing required key "
       "archiviert"},
      // Arguments that are no object have no keys.
      {"bestellungen_list", wire::Array{true},
       "invalid args `archiviert` for command `bestellungen_list`: command bestellungen_list missing required key "
       "archiviert"},
      {"bestellungen_list", std::vector<std::uint8_t>{1, 2},
       "invalid args `archiviert` for command `bestellungen_list`: command bestellungen_list expected a value for key "
       "archiviert but the IPC call used a bytes payload"},
      // The first argument in the table's order decides, whatever the page sent first.
      {"bestellungen_status", wire::Object{{"Id", 1}, {"STATUS", "x"}},
       "invalid args `id` for command `bestellungen_status`: command bestellungen_status missing required key id"},
      // Absent optional text is fine; the next argument is the one missing.
      {"bestellungen_create", wire::Object{{"lieferant", "x"}},
       "invalid args `empfaengerName` for command `bestellungen_create`: command bestellungen_create missing "
       "required key empfaengerName"},
      {"bestellungen_create", std::vector<std::uint8_t>{},
       "invalid args `empfaengerSam` for command `bestellungen_create`: command bestellungen_create expected a value "
       "for key empfaengerSam but the IPC call used a bytes payload"},
  };
  expect_refused_unrun(dispatcher, probe, cases);
}

TEST(Dispatcher, RefusesValuesOfTheWrongTypeOrRange) {
  Probe probe;
  Dispatcher dispatcher(AppHandle({}, nullptr), probe.registry());
  using O = wire::Object;
  using A = wire::Array;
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
      // Both bad: the first in the table's order is named.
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
      {"auslagen_kontierung", O{{"belegId", 1}, {"kontierung", "x"}},
       "invalid args `kontierung` for command `auslagen_kontierung`: invalid type: string \"x\", expected struct "
       "Kontierung"},
      {"auslagen_upload",
       O{{"jahr", 2024}, {"monat", "01"}, {"filename", "a.pdf"}, {"contentType", "application/pdf"}, {"bytes", A{0, 255, 256}}},
       "invalid args `bytes` for command `auslagen_upload`: invalid value: integer `256`, expected u8"},
  };
  expect_refused_unrun(dispatcher, probe, cases);
}

TEST(Dispatcher, HandsTheCommandWhatThePageSent) {
  // Each stand-in answers with what it was handed, so the test sees the values after reading.
  CommandRegistry registry;
  registry.add("bestellungen_create", [](const AppHandle&, const CommandArguments& args) -> CommandOutcome {
    const auto& sam = args.optional_text("empfaengerSam");
    std::string seen = sam ? *sam : "<none>";
    for (const auto& p : args.positions("positionen")) seen += "|" + p.artikel + "*" + std::to_string(p.menge);
    return JsonText{json_quoted(seen)};
  });
  registry.add("auslagen_upload", [](const AppHandle&, const CommandArguments& args) -> CommandOutcome {
    std::string seen = std::to_string(args.u32("jahr")) + args.text("monat");
    for (auto b : args.bytes("bytes")) seen += "," + std::to_string(b);
    return JsonText{json_quoted(seen)};
  });
  registry.add("app_action", [](const AppHandle&, const CommandArguments& args) -> CommandOutcome {
    return JsonText{std::to_string(args.any("req").as_array().size())};
  });
  registry.add("bestellungen_position_update", [](const AppHandle&, const CommandArguments& args) -> CommandOutcome {
    return JsonText{std::to_string(args.i64("id")) + std::to_string(args.i64("menge"))};
  });
  Dispatcher dispatcher(AppHandle({}, nullptr), std::move(registry));
  using O = wire::Object;
  using A = wire::Array;
  struct Accepted {
    std::string command;
    wire::Value arguments;
    std::string json;
  };
  const Accepted cases[] = {
      {"bestellungen_create",
       O{{"empfaengerName", "n"}, {"lieferant", "l"}, {"positionen", A{O{{"artikel", "a"}, {"einkaufspreis", "1"}}}}},
       R"("<none>|a*1")"},
      {"bestellungen_create",
       O{{"empfaengerSam", nullptr}, {"empfaengerName", "n"}, {"lieferant", "l"}, {"positionen", A{A{"b", -3, "2"}}}},
       R"("<none>|b*-3")"},
      {"bestellungen_create",
       O{{"empfaengerSam", "sam"}, {"empfaengerName", "n"}, {"lieferant", "l"}, {"positionen", A{}}, {"x", 1}},
       R"("sam")"},
      {"auslagen_upload",
       O{{"jahr", std::uint64_t{4294967295u}}, {"monat", "12"}, {"filename", "f"}, {"contentType", "c"}, {"bytes", A{0, 255}}},
       R"("429496729512,0,255")"},
      {"app_action", O{{"req", A{1, "two", O{}}}}, "3"},
      {"bestellungen_position_update",
       O{{"id", std::int64_t{-9223372036854775807 - 1}}, {"posId", 2}, {"artikel", "a"}, {"menge", 0},
         {"einkaufspreis", "1"}, {"verkaufspreis", "2"}},
       "-92233720368547758080"},
  };
  Answers answers;
  int id = 0;
  for (const auto& c : cases) ASSERT_TRUE(dispatcher.invoke_handler(call(answers, id++, c.command, c.arguments)));
  ASSERT_TRUE(answers.wait_for(std::size(cases)));
  for (int i = 0; i < id; ++i) {
    auto replies = answers.of(i);
    ASSERT_EQ(replies.size(), 1u) << i;
    EXPECT_TRUE(replies[0].ok) << i << replies[0].json;
    EXPECT_EQ(replies[0].json, cases[i].json) << i;
  }
}

TEST(Dispatcher, CommandWithoutArgumentsRunsWhateverIsSent) {
  Probe probe;
  Dispatcher dispatcher(AppHandle({}, nullptr), probe.registry());
  Answers answers;
  ASSERT_TRUE(dispatcher.invoke_handler(call(answers, 1, "auslagen_historie", wire::Object{{"jahr", "x"}})));
  ASSERT_TRUE(dispatcher.invoke_handler(Invocation{"auslagen_historie", std::vector<std::uint8_t>{7}, answers.responder(2)}));
  ASSERT_TRUE(answers.wait_for(2));
  EXPECT_EQ(answers.of(1)[0].json, "null");
  EXPECT_TRUE(answers.of(2)[0].ok);
  EXPECT_EQ(probe.runs, 2);
}

TEST(Dispatcher, FailuresAnswerOnceWithAJsonString) {
  Probe probe;
  Dispatcher dispatcher(AppHandle({}, nullptr), probe.registry());
  Answers answers;
  ASSERT_TRUE(dispatcher.invoke_handler(call(answers, 1, "logout")));
  ASSERT_TRUE(dispatcher.invoke_handler(call(answers, 2, "auslagen_delete", wire::Object{{"belegId", 1}})));
  ASSERT_TRUE(dispatcher.invoke_handler(call(answers, 3, "bestellungen_audit", wire::Object{{"id", 1}})));
  ASSERT_TRUE(answers.wait_for(3));
  EXPECT_EQ(answers.of(1).size(), 1u);
  EXPECT_FALSE(answers.of(1)[0].ok);
  EXPECT_EQ(answers.of(1)[0].json, "\"kaputt: ä\"");
  // A command that breaks down still gets its one answer.
  for (int id : {2, 3}) {
    ASSERT_EQ(answers.of(id).size(), 1u);
    EXPECT_FALSE(answers.of(id)[0].ok);
    EXPECT_EQ(answers.of(id)[0].json, "\"interner Fehler\"");
  }
}

// Records events from any thread.
class RecordingSink : public EventSink {
 public:
  void emit(const std::string& event, const std::string& payload) override {
    std::lock_guard lock(mutex_);
    events_.push_back(event + "=" + payload);
    arrived_.notify_all();
  }
  bool wait_for(std::size_t n) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return events_.size() >= n; });
  }
  std::vector<std::string> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> events_;
};

TEST(Dispatcher, InlineCommandAnswersAtOnceWhileItsLongTaskGoesOnEmitting) {
  auto sink = std::make_shared<RecordingSink>();
  std::promise<void> release;
  auto released = release.get_future().share();
  CommandRegistry registry;
  // Like the stream start: spawn work that outlives the call, answer null at once.
  registry.add("start_netz_stream", [released](const AppHandle& app, const CommandArguments&) -> CommandOutcome {
    app.runtime().spawn_long_running([app, released] {
      released.wait();
      app.emit("netz:error", "kein K_dev gespeichert – erst anmelden");
    });
    return json_null();
  });
  Dispatcher dispatcher(AppHandle({}, sink), std::move(registry));
  Answers answers;
  ASSERT_TRUE(dispatcher.invoke_handler(call(answers, 1, "start_netz_stream")));
  ASSERT_TRUE(dispatcher.invoke_handler(call(answers, 2, "start_netz_stream")));
  ASSERT_EQ(answers.count(), 2u);  // both answered before any task did its work
  EXPECT_EQ(answers.of(1)[0].json, "null");
  EXPECT_TRUE(sink->events().empty());
  release.set_value();
  ASSERT_TRUE(sink->wait_for(2));
  EXPECT_EQ(sink->events()[0], "netz:error=kein K_dev gespeichert – erst anmelden");
}

TEST(Dispatcher, TaskCommandsRunTogetherAndAnswerOnceEach) {
  // Every task blocks until all of them have started: they only finish if none waits for another.
  constexpr int calls = 64;
  std::mutex mutex;
  std::condition_variable all_started;
  int started = 0;
  bool timed_out = false;

  CommandRegistry registry;
  registry.add("auslagen_historie", [&](const AppHandle&, const CommandArguments&) -> CommandOutcome {
    std::unique_lock lock(mutex);
    ++started;
    all_started.notify_all();
    if (!all_started.wait_for(lock, std::chrono::seconds(10), [&] { return started == calls; })) timed_out = true;
    return JsonText{std::to_string(started)};
  });
  Dispatcher dispatcher(AppHandle({}, nullptr), std::move(registry));
  Answers answers;
  for (int i = 0; i < calls; ++i) ASSERT_TRUE(dispatcher.invoke_handler(call(answers, i, "auslagen_historie")));
  ASSERT_TRUE(answers.wait_for(calls, std::chrono::seconds(20)));
  EXPECT_FALSE(timed_out);
  for (int i = 0; i < calls; ++i) {
    auto replies = answers.of(i);
    ASSERT_EQ(replies.size(), 1u) << i;
    EXPECT_EQ(replies[0].json, std::to_string(calls));
  }
}

}  // namespace
}  // namespace quorvel::app
