// Task commands through quorvel-headless: refused arguments, and many calls at once.

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "process.hpp"
#include "wire/value_reader.hpp"

namespace quorvel {
namespace {

using testing::run_process;

// Answers by id; every answer line must parse.
std::map<std::string, std::vector<wire::Value>> answers_by_id(const std::string& out) {
  std::map<std::string, std::vector<wire::Value>> answers;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    auto parsed = wire::parse_value(line);
    EXPECT_TRUE(parsed) << line;
    if (!parsed || parsed->find("id") == nullptr) continue;
    const auto* id = parsed->find("id");
    answers[id->is_string() ? id->as_string() : std::to_string(id->as_unsigned())].push_back(*parsed);
  }
  return answers;
}

// No settings at all: every sign-in fails at once, without any network.
std::map<std::string, std::string> bare_env() { return {{"PATH", "/usr/bin:/bin"}}; }

TEST(HeadlessTasks, RefusesArgumentsWithTheReaderTexts) {
  const std::string input =
      R"({"id":"missing","cmd":"login","args":{"username":"anna"}})" "\n"
      R"({"id":"type","cmd":"login","args":{"username":5,"password":"x"}})" "\n"
      R"({"id":"both","cmd":"login","args":{"password":null}})" "\n"
      R"({"id":"null","cmd":"login","args":{"username":"anna","password":null}})" "\n";
  const auto run = run_process(QUORVEL_HEADLESS, bare_env(), input);
  EXPECT_EQ(run.exit_code, 0);
  auto answers = answers_by_id(run.out);
  const std::map<std::string, std::string> expected = {
      {"missing", "invalid args `password` for command `login`: command login missing required key password"},
      {"type", "invalid args `username` for command `login`: invalid type: integer `5`, expected a string"},
      {"both", "invalid args `username` for command `login`: command login missing required key username"},
      {"null", "invalid args `password` for command `login`: invalid type: null, expected a string"},
  };
  for (const auto& [id, text] : expected) {
    ASSERT_EQ(answers[id].size(), 1u) << id;
    ASSERT_NE(answers[id][0].find("err"), nullptr) << id;
    EXPECT_EQ(answers[id][0].find("err")->as_string(), text) << id;
  }
}

TEST(HeadlessTasks, ManyCallsAtOnceAreEachAnsweredOnce) {
  constexpr int calls = 100;
  std::string input;
  for (int i = 0; i < calls; ++i) {
    input += "{\"id\":" + std::to_string(i) + R"(,"cmd":"login","args":{"username":"u","password":"p"}})" + "\n";
  }
  input += R"({"id":"last","cmd":"current_user"})" "\n";
  const auto run = run_process(QUORVEL_HEADLESS, bare_env(), input);
  EXPECT_EQ(run.exit_code, 0);
  auto answers = answers_by_id(run.out);
  for (int i = 0; i < calls; ++i) {
    const auto& mine = answers[std::to_string(i)];
    ASSERT_EQ(mine.size(), 1u) << i;
    EXPECT_NE(mine[0].find("err"), nullptr) << i;  // nowhere to sign in
  }
  ASSERT_EQ(answers["last"].size(), 1u);
  EXPECT_TRUE(answers["last"][0].find("ok")->is_null());
  EXPECT_EQ(answers.size(), static_cast<std::size_t>(calls + 1));
}

}  // namespace
}  // namespace quorvel
