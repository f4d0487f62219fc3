#include "app/dispatcher.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "answers.hpp"
#include "app/dispatch_texts.hpp"
#include "commands/current_user.hpp"
#include "commands/registry.hpp"

namespace quorvel::app {
namespace {

using testing::Answers;

Invocation call(Answers& answers, int id, std::string command, wire::Value arguments = wire::Object{}) {
  return Invocation{std::move(command), std::move(arguments), answers.responder(id)};
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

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
    r.add("auslagen_historie", counted);
    r.add("logout", [](const AppHandle&, const CommandArguments&) -> CommandOutcome { return Err{std::string("kaputt: ä")}; });
    r.add("auslagen_delete", [](const AppHandle&, const CommandArguments&) -> CommandOutcome {
      throw std::runtime_error("broken invariant");
    });
    return r;
  }
};

struct Refusal {
  std::string command;
  InvokeArguments arguments;
  std::string text;
};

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
  Answers answers;
  int id = 0;
  for (const auto& c : cases) {
    ASSERT_TRUE(dispatcher.invoke_handler(Invocation{c.command, c.arguments, answers.responder(id++)}));
  }
  ASSERT_TRUE(answers.wait_for(std::size(cases)));
  for (int i = 0; i < id; ++i) {
    auto replies = answers.of(i);
    ASSERT_EQ(replies.size(), 1u) << i;
    EXPECT_FALSE(replies[0].ok) << i;
    EXPECT_EQ(replies[0].json, quoted(cases[i].text)) << i;
  }
  EXPECT_EQ(probe.runs, 0);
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
  ASSERT_TRUE(answers.wait_for(2));
  EXPECT_EQ(answers.of(1).size(), 1u);
  EXPECT_FALSE(answers.of(1)[0].ok);
  EXPECT_EQ(answers.of(1)[0].json, "\"kaputt: ä\"");
  // A command that breaks down still gets its one answer.
  ASSERT_EQ(answers.of(2).size(), 1u);
  EXPECT_FALSE(answers.of(2)[0].ok);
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
