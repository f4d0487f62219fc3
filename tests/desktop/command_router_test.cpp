/*
 * Checks that route_invocation gives each call exactly one answer, whichever part handles it. The
 * access tables come first: a refused call is answered with an error, a permitted plugin command
 * is handled without the dispatcher, and the program's own commands go to it. What the dispatcher
 * leaves unanswered still gets a "not found" error.
 */
#include "desktop/command_router.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace quorvel::desktop {
namespace {

// The answer's text is JSON, so an expected error message carries its own quotation marks inside
// the C++ string.
struct RouteCase {
  std::string command;
  bool own_page;
  std::string window;
  bool reaches_dispatcher;
  shell::Answer answer;
};

TEST(CommandRouter, EveryCallIsAnsweredOnceByTheRightPart) {
  const auto tables = build_access_tables();
  // A stand-in for the program's dispatcher: knows "current_user" and "login".
  std::vector<std::string> dispatched;
  const Dispatcher dispatcher = [&](std::string command, wire::InvokeArguments, shell::Reply reply) {
    dispatched.push_back(command);
    if (command == "current_user") {
      reply({true, "null"});
      return true;
    }
    if (command == "login") {
      reply({false, "\"Zugriff verweigert\""});
      return true;
    }
    return false;  // dropped unanswered, as the dispatcher does with names it does not know
  };
  // plugin:app|version passes the access tables but ends as not found, unlike set_title, which
  // they refuse. The two blanks in one expected text are the command's own trailing blank plus the
  // separator.
  const RouteCase cases[] = {
      {"current_user", true, "main", true, {true, "null"}},
      {"login", true, "main", true, {false, "\"Zugriff verweigert\""}},
      {"current_user ", true, "main", true, {false, "\"Command current_user  not found\""}},
      {"Current_User", true, "main", true, {false, "\"Command Current_User not found\""}},
      {"current_user", false, "main", false, {false, "\"Command current_user not allowed by ACL\""}},
      {"plugin:event|listen", true, "main", false, {true, "null"}},
      {"plugin:event|unlisten", true, "main", false, {true, "null"}},
      {"plugin:event|listen", false, "main", false, {false, "\"Command plugin:event|listen not allowed by ACL\""}},
      {"plugin:event|listen", true, "other", false, {false, "\"Command plugin:event|listen not allowed by ACL\""}},
      {"plugin:app|version", true, "main", false, {false, "\"Command plugin:app|version not found\""}},
      {"plugin:updater|check", true, "main", false, {false, "\"Command plugin:updater|check not allowed by ACL\""}},
      {"plugin:window|set_title", true, "main", false,
       {false, "\"Command plugin:window|set_title not allowed by ACL\""}},
  };
  for (const auto& c : cases) {
    // The dispatcher above captures this list by reference, so names from the previous case would
    // spoil the count.
    dispatched.clear();
    std::vector<shell::Answer> answers;
    shell::Call call{.command = c.command, .arguments = wire::Value(wire::Object{}), .own_page = c.own_page,
                     .window = c.window};
    route_invocation(tables, std::move(call), [&](shell::Answer a) { answers.push_back(a); }, dispatcher);
    EXPECT_EQ(dispatched.size(), c.reaches_dispatcher ? 1u : 0u) << c.command;
    ASSERT_EQ(answers.size(), 1u) << c.command;
    EXPECT_EQ(answers[0].ok, c.answer.ok) << c.command;
    EXPECT_EQ(answers[0].json, c.answer.json) << c.command;
  }
}

TEST(CommandRouter, WithoutDispatcherOwnCommandsAreNotFound) {
  std::vector<shell::Answer> answers;
  // The call gets past the access check, since the program's own commands need no grant, and then
  // meets an empty dispatcher.
  route_invocation(build_access_tables(),
                   shell::Call{.command = "current_user", .arguments = {}, .own_page = true, .window = "main"},
                   [&](shell::Answer a) { answers.push_back(a); }, Dispatcher{});
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].json, "\"Command current_user not found\"");
}

}  // namespace
}  // namespace quorvel::desktop
