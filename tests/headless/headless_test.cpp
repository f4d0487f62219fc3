// quorvel-headless as the integration tests use it: a real process, lines in, lines out.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "process.hpp"
#include "temp_folder.hpp"

namespace quorvel {
namespace {

using testing::run_process;

// Feeds each test's whole input to a fresh process through run_process, which closes the input
// after the last byte, and judges the exit code and the collected output once that process has
// ended. Output is split here into lines that are compared by position, so the tests also hold the
// program to answering these commands in the order they were sent. The tests share no state: each
// starts from bare_env, and the one about the key adds a HOME with a settings file in it.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// An environment without settings: no HOME, so no settings file either.
std::map<std::string, std::string> bare_env() { return {{"PATH", "/usr/bin:/bin"}}; }

TEST(Headless, AnswersEachRequestWithItsIdAndRefusesUnknownNames) {
  // Ten lines go in and eight answers are expected: the empty line and the one of three spaces get
  // none. The requests also vary the key order, leave out "args" and use a string and an array as
  // id.
  const std::string input =
      "{\"id\":1,\"cmd\":\"current_user\",\"args\":{}}\n"
      "\n"
      "   \n"
      "{\"id\":\"two\",\"cmd\":\"current_user\"}\n"
      "{\"cmd\":\"current_user\",\"id\":[3],\"args\":{\"ignored\":true}}\n"
      "{\"id\":4,\"cmd\":\"current_user \",\"args\":{}}\n"
      "{\"id\":5,\"cmd\":\"Current_User\",\"args\":{}}\n"
      "{\"id\":6,\"cmd\":\"current_use\",\"args\":{}}\n"
      "{\"id\":7,\"cmd\":\"\",\"args\":{}}\n"
      "{\"id\":9,\"cmd\":\"plugin:event|listen\",\"args\":{}}\n";
  const auto run = run_process(QUORVEL_HEADLESS, bare_env(), input);
  EXPECT_EQ(run.exit_code, 0);
  // Nothing on standard error but the start's note of each setting a sign-in needs.
  std::istringstream err(run.err);
  // An empty standard error passes too; the loop only refuses a line of another kind.
  for (std::string line; std::getline(err, line);) {
    EXPECT_NE(line.find(" is not set (environment or settings.conf)"), std::string::npos) << line;
  }
  // Names are matched and echoed exactly: the trailing space of id 4 gives two spaces before "not
  // found", and so does the empty name of id 7.
  const std::vector<std::string> expected = {
      R"({"id":1,"ok":null})",
      R"({"id":"two","ok":null})",
      R"({"id":[3],"ok":null})",
      R"({"id":4,"err":"Command current_user  not found"})",
      R"({"id":5,"err":"Command Current_User not found"})",
      R"({"id":6,"err":"Command current_use not found"})",
      R"({"id":7,"err":"Command  not found"})",
      R"({"id":9,"err":"Command plugin:event|listen not found"})",
  };
  EXPECT_EQ(lines_of(run.out), expected);
}

TEST(Headless, EchoesTheIdAsTheLineWroteIt) {
  // Converting the id to a number and back would break these: 1E2 could become 100, 1.50 lose its
  // zero, and 18446744073709551616 is 2^64, one more than an unsigned 64-bit integer holds. Of the
  // array only the outer spaces go; the inner ones and the key order stay.
  const struct {
    const char* id;     // as sent
    const char* echo;   // as answered
  } cases[] = {
      {"1E2", "1E2"},
      {"1.50", "1.50"},
      {"-0", "-0"},
      {"18446744073709551616", "18446744073709551616"},
      {R"("a\u0041")", R"("a\u0041")"},
      {R"( [ 1 , {"b":1,"a":2} ] )", R"([ 1 , {"b":1,"a":2} ])"},
      {"null", "null"},
  };
  std::string input;
  for (const auto& c : cases) input += std::string("{\"id\":") + c.id + ",\"cmd\":\"current_user\"}\n";
  // A repeated id: the later one counts, as for every other key; a request that is refused still echoes it.
  input += "{\"id\":1,\"id\":2.0,\"cmd\":\"current_user\"}\n";
  input += "{\"id\":3e0,\"cmd\":\"nope\"}\n";
  input += "{\"id\":4e0,\"cmd\":7}\n";
  const auto run = run_process(QUORVEL_HEADLESS, bare_env(), input);
  EXPECT_EQ(run.exit_code, 0);
  std::vector<std::string> expected;
  for (const auto& c : cases) expected.push_back(std::string("{\"id\":") + c.echo + ",\"ok\":null}");
  expected.push_back(R"({"id":2.0,"ok":null})");
  expected.push_back(R"({"id":3e0,"err":"Command nope not found"})");
  expected.push_back(R"({"id":4e0,"err":"headless: \"cmd\" must be a text"})");
  EXPECT_EQ(lines_of(run.out), expected);
}

TEST(Headless, LinesThatAreNoRequestGetAnErrorAndTheRestGoesOn) {
  const std::string input =
      "hello\n"
      "[1,2]\n"
      "{\"id\":1}\n"
      "{\"id\":2,\"cmd\":5}\n"
      "{\"id\":3,\"cmd\":\"current_user\"\n"
      "{\"id\":4,\"cmd\":\"cur\xff\"}\n"
      "{\"id\":5,\"cmd\":\"current_user\"}\n";
  const auto run = run_process(QUORVEL_HEADLESS, bare_env(), input);
  EXPECT_EQ(run.exit_code, 0);
  const auto lines = lines_of(run.out);
  // Stops the test on a wrong count, since the checks below index up to lines[6].
  ASSERT_EQ(lines.size(), 7u) << run.out;
  EXPECT_EQ(lines[0], R"({"id":null,"err":"headless: expected value at line 1 column 1"})");
  EXPECT_EQ(lines[1], R"({"id":null,"err":"headless: a request is a JSON object"})");
  // This line and the next are valid JSON objects, so their ids are known and echoed although
  // "cmd" is missing or a number.
  EXPECT_EQ(lines[2], R"({"id":1,"err":"headless: \"cmd\" must be a text"})");
  EXPECT_EQ(lines[3], R"({"id":2,"err":"headless: \"cmd\" must be a text"})");
  // A line that fails to parse is answered under null, even though its id 3 stood before the
  // error. rfind with position 0 compares only the beginning, which leaves the rest of the
  // parser's message open.
  EXPECT_EQ(lines[4].rfind(R"({"id":null,"err":"headless: EOF while parsing an object)", 0), 0u) << lines[4];
  EXPECT_EQ(lines[5].rfind(R"({"id":null,"err":"headless: invalid unicode code point)", 0), 0u) << lines[5];
  EXPECT_EQ(lines[6], R"({"id":5,"ok":null})");
}

TEST(Headless, EndsWithExitCodeZeroAtTheEndOfInput) {
  // With an empty input run_process closes the pipe before writing anything, so the program meets
  // the end of input first.
  const auto empty = run_process(QUORVEL_HEADLESS, bare_env(), "");
  EXPECT_EQ(empty.exit_code, 0);
  EXPECT_EQ(empty.out, "");

  std::string many;
  for (int i = 0; i < 2000; ++i) many += "{\"id\":" + std::to_string(i) + ",\"cmd\":\"current_user\"}\n";
  const auto run = run_process(QUORVEL_HEADLESS, bare_env(), many);
  EXPECT_EQ(run.exit_code, 0);
  const auto lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), 2000u);
  // Comparing by index catches a lost, doubled or reordered answer among the 2000.
  for (int i = 0; i < 2000; ++i) EXPECT_EQ(lines[i], "{\"id\":" + std::to_string(i) + ",\"ok\":null}");
}

TEST(Headless, NeverPrintsTheApplicationKey) {
  // Each value ends in a tail that nothing else the program may print (paths, names, numbers)
  // can hold by chance, so finding one means the value leaked, whole or in part.
  const testing::TempFolder home;
  const auto folder = home.path() / ".config" / "Veltrano" / "Quorvel" / "config";
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // program starts. Its second line has no equals sign and its third a port that is no number,
  // which gives the program two problems to report beside the key.
  std::ofstream(folder / "settings.conf") << "QUORVEL_APP_KEY=file-sekret-Hq4Tz9Wm\n"
                                             "QUORVEL_APP_KEY file-sekret-Ln7Rb2Xc\n"
                                             "QUORVEL_MIRAVEX_PORT=not-a-port\n";
  auto env = bare_env();
  env["HOME"] = home.path().string();
  // The key now comes from both sources, with different tails, so a leak would show which one it
  // came from.
  env["QUORVEL_APP_KEY"] = "env-sekret-Vd5Kp8Gs";
  const auto run = run_process(QUORVEL_HEADLESS, env, "{\"id\":1,\"cmd\":\"current_user\"}\n");

  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "{\"id\":1,\"ok\":null}\n");
  // The settings problems are reported, by line and name only.
  EXPECT_NE(run.err.find("line 2"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("QUORVEL_MIRAVEX_PORT"), std::string::npos) << run.err;
  for (const auto* secret : {"sekret", "Hq4Tz9Wm", "Ln7Rb2Xc", "Vd5Kp8Gs"}) {
    EXPECT_EQ(run.out.find(secret), std::string::npos) << secret;
    EXPECT_EQ(run.err.find(secret), std::string::npos) << secret;
  }
}

}  // namespace
}  // namespace quorvel
