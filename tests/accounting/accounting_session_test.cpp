// The accounting session as every order and expense command meets it, end to end through
// quorvel-headless against the simulated services. The commands are the registry's, so a new one
// meets every case that can reach it without a line here:
//
//   no session            every command: Forbidden, and not one request leaves
//   an ended session      every command: one silent log-in, then the command sends
//   a sealed request 401  every command that sends a sealed request: the session confirmed, the
//                         same bytes once more; a second 401 is Forbidden
//   a plain request 401   every command that sends a plain request (an upload, a deletion, a
//                         download): Forbidden at once, no log-in, no second try, no file
//
// A command sends either kind, never both, so it meets one of the two 401s; which one is read
// from the service's log of a call in a live session (the service logs what an envelope held).

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "commands/registry.hpp"
#include "headless_session.hpp"
#include "sign_in_environment.hpp"
#include "signed_in_headless.hpp"

namespace quorvel::accounting {
namespace {

using app::ArgumentType;
using backend::testing::count_requests;
using backend::testing::LoggedRequest;
using quorvel::testing::Answer;
using quorvel::testing::rejection;
using quorvel::testing::SignedInHeadless;

constexpr std::string_view kForbidden = "Zugriff verweigert (App-Key ungültig oder Konto gesperrt)";
const std::string kSessionCheck = "GET /api/session";
const std::string kLogIn = "POST /auth/login";

// Arguments the service or the client reads for more than their type (a download's format, an
// upload's media type), and the records, which read only whole. A record argument not named here
// is sent as an empty list, which a list of records reads.
const std::map<std::string_view, std::string_view> kArgumentByKey = {
    {"jahr", "2026"},
    {"monat", R"("09")"},
    {"fmt", R"("zip")"},
    {"art", R"("pdf")"},
    {"filename", R"("a.txt")"},
    {"contentType", R"("text/plain")"},
    {"kontierung",
     R"({"belegdatum":"","lieferant":"","bezeichnung":"","betrag_brutto":0,"sonstiges":0})"},
};

std::string_view argument_by_type(ArgumentType type) {
  switch (type) {
    case ArgumentType::text: return R"("")";
    case ArgumentType::optional_text: return "null";
    case ArgumentType::boolean: return "false";
    case ArgumentType::u32:
    case ArgumentType::i64:
    case ArgumentType::u64: return "1";
    case ArgumentType::texts: return "[]";
    case ArgumentType::bytes: return "[1,2,3]";
    case ArgumentType::any: return "{}";
    case ArgumentType::record: return "[]";
  }
  return "null";
}

struct Command {
  std::string name;
  std::string args;
};

// Every accounting command of the registry, with arguments that read.
std::vector<Command> every_command() {
  std::vector<Command> commands;
  for (const auto& command : commands::accounting_commands()) {
    std::string args = "{";
    for (const auto& spec : command.arguments) {
      const auto by_key = kArgumentByKey.find(spec.key);
      if (args.size() > 1) args += ',';
      args += '"' + spec.key + "\":";
      args += by_key != kArgumentByKey.end() ? by_key->second : argument_by_type(spec.type);
    }
    commands.push_back({std::string(command.name), args + "}"});
  }
  return commands;
}

std::string path_of(const LoggedRequest& r) { return r.url.substr(0, r.url.find('?')); }

// Each request as "METHOD target", in the order they came.
std::vector<std::string> steps_of(const std::vector<LoggedRequest>& log) {
  std::vector<std::string> steps;
  for (const auto& r : log) steps.push_back(r.method + " " + r.url);
  return steps;
}

// What a command sends in a live session: the session check, then its own requests.
struct LiveCall {
  Answer answer;
  std::vector<LoggedRequest> log;
  const LoggedRequest& first() const { return log.at(1); }
  bool sealed() const { return first().plaintext.has_value(); }
  // Turns the command's first request into this status, the next `times` times it is sent.
  std::string fault(int status, int times, bool expire_sessions = false) const {
    return R"({"path":")" + path_of(first()) + R"(","method":")" + first().method + R"(","status":)" +
           std::to_string(status) + R"(,"times":)" + std::to_string(times) +
           (expire_sessions ? R"(,"expire_sessions":true})" : "}");
  }
};

LiveCall live_call(SignedInHeadless& host, const Command& c) {
  auto& service = host.accounting();
  service.clear_log();
  LiveCall call{host.call(c.name, c.args), service.log()};
  const auto steps = steps_of(call.log);
  EXPECT_EQ(call.answer.json.find("invalid args"), std::string::npos)
      << call.answer.json << ": give the argument a value that reads in kArgumentByKey";
  if (steps.size() < 2 || steps[0] != kSessionCheck || steps[1] == kSessionCheck || steps[1] == kLogIn) {
    std::string sent;
    for (const auto& step : steps) sent += " [" + step + "]";
    throw std::runtime_error(c.name + " in a live session sent not the session check, then its own request:" + sent);
  }
  // A sealed request goes as JSON; one the service did not open would be taken for a plain one.
  if (call.first().content_type == "application/json" && !call.sealed()) {
    throw std::runtime_error(c.name + ": the service opened no envelope at " + call.first().url +
                             " (has the simulated service a route for it?)");
  }
  return call;
}

// Neither a host that never signed in nor one that signed out holds a cookie or credentials: every
// command is Forbidden, and not one request leaves, not even a session check.
TEST(AccountingSession, WithoutASessionEveryCommandIsForbiddenBeforeAnyRequest) {
  SignedInHeadless signed_out;
  auto& service = signed_out.accounting();
  ASSERT_EQ(signed_out.call("logout", "{}"), quorvel::testing::result("null"));

  // No identity server: this host is never asked to sign in.
  const quorvel::testing::TempFolder home;
  quorvel::testing::HeadlessSession never_signed_in(
      QUORVEL_HEADLESS, quorvel::testing::sign_in_environment(home.path(), 9, service.base_url()));
  int id = 0;
  for (const auto& c : every_command()) {
    SCOPED_TRACE(c.name + " " + c.args);
    service.clear_log();
    EXPECT_EQ(signed_out.call(c.name, c.args), rejection(kForbidden));
    ++id;
    EXPECT_EQ(never_signed_in.call(id, c.name, c.args),
              "{\"id\":" + std::to_string(id) + ",\"err\":" + rejection(kForbidden).json + "}");
    EXPECT_EQ(steps_of(service.log()), std::vector<std::string>{});
  }
}

// A session the service has ended is renewed (one silent log-in) before the command sends
// anything, sealed requests and plain ones alike; then the command sends what it sends in a live
// session, and none of it meets a 401.
TEST(AccountingSession, AnEndedSessionIsRenewedBeforeTheCommandSends) {
  SignedInHeadless host;
  auto& service = host.accounting();
  for (const auto& c : every_command()) {
    SCOPED_TRACE(c.name + " " + c.args);
    auto expected = steps_of(live_call(host, c).log);
    expected.insert(expected.begin() + 1, kLogIn);
    service.expire_sessions();
    service.clear_log();
    const Answer answer = host.call(c.name, c.args);
    EXPECT_EQ(steps_of(service.log()), expected) << answer.json;
  }
}

TEST(AccountingSession, AfterA401ASealedRequestGoesOnceMoreWithTheSameBytes) {
  SignedInHeadless host;
  auto& service = host.accounting();
  int sealed = 0;
  for (const auto& c : every_command()) {
    SCOPED_TRACE(c.name + " " + c.args);
    const LiveCall live = live_call(host, c);
    if (!live.sealed()) continue;
    ++sealed;
    const std::string request = live.first().method + " " + path_of(live.first());

    // One 401, and the service has ended the session: confirmed by a silent log-in, then the same
    // bytes under the new cookie.
    service.fault(live.fault(401, 1, true));
    service.clear_log();
    const Answer answer = host.call(c.name, c.args);
    EXPECT_NE(answer, rejection(kForbidden));
    const auto log = service.log();
    std::vector<std::string> steps;
    for (const auto& r : log) steps.push_back(r.method + " " + path_of(r));
    ASSERT_GE(steps.size(), 5u) << answer.json;
    EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + 5),
              (std::vector<std::string>{kSessionCheck, request, kSessionCheck, kLogIn, request}));
    EXPECT_EQ(log[1].body, log[4].body);
    EXPECT_NE(log[1].cookie, log[4].cookie);

    // A 401 on every send: the session check confirms the session, the second send is the last.
    service.fault(live.fault(401, 2));
    service.clear_log();
    EXPECT_EQ(host.call(c.name, c.args), rejection(kForbidden));
    steps.clear();
    for (const auto& r : service.log()) steps.push_back(r.method + " " + path_of(r));
    EXPECT_EQ(steps, (std::vector<std::string>{kSessionCheck, request, kSessionCheck, request}));
  }
  EXPECT_GT(sealed, 0);
}

// An upload, a deletion or a download answered 401 is Forbidden at once: one request, no log-in,
// no second try, and no file.
TEST(AccountingSession, APlainRequestEndsAtItsFirst401) {
  SignedInHeadless host;
  auto& service = host.accounting();
  const auto saved = [&host] {
    std::set<std::filesystem::path> files;
    if (std::filesystem::exists(host.downloads())) {
      for (const auto& entry : std::filesystem::directory_iterator(host.downloads())) files.insert(entry.path());
    }
    return files;
  };
  int plain = 0;
  for (const auto& c : every_command()) {
    SCOPED_TRACE(c.name + " " + c.args);
    const LiveCall live = live_call(host, c);
    if (live.sealed()) continue;
    ++plain;
    const auto before = saved();
    service.fault(live.fault(401, 1));
    service.clear_log();
    EXPECT_EQ(host.call(c.name, c.args), rejection(kForbidden));
    EXPECT_EQ(steps_of(service.log()), (std::vector<std::string>{kSessionCheck, steps_of(live.log).at(1)}));
    EXPECT_EQ(saved(), before);
  }
  EXPECT_GT(plain, 0);
}

}  // namespace
}  // namespace quorvel::accounting
