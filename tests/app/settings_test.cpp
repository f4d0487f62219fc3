/*
 * Pins how settings are merged from the environment and a file, how problems are worded and when
 * the file is refused. The fixture gives a test its own directory; the test puts a file there,
 * passes its path together with a fixed environment to load_settings, and checks both parts of the
 * answer, the settings and the list of problems. Tests outside the fixture touch no file: they
 * pass std::nullopt as the path or work on plain values. The assertions on SecretText act at
 * compile time, so breaking them stops the build instead of failing a test.
 */
#include "app/settings.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <type_traits>

namespace quorvel::app {
namespace {

// The application key must not be printable or convertible by accident.
template <class T>
concept streamable = requires(std::ostream& os, const T& t) { os << t; };
static_assert(!streamable<SecretText>);
static_assert(!std::is_convertible_v<SecretText, std::string>);
static_assert(!std::is_convertible_v<SecretText, std::string_view>);
// Constructible is wider than convertible: it also covers an explicit conversion, so even a
// deliberate std::string(secret) must not compile. The text comes out through reveal().
static_assert(!std::is_constructible_v<std::string, SecretText>);

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so two tests of this fixture never share a directory,
    // even when they run as parallel processes.
    dir_ = std::filesystem::temp_directory_path() /
           ("quorvel-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  // Runs after a failed ASSERT as well. remove_all deletes symbolic links themselves and does not
  // follow them, which matters for the cases that link to /dev/zero or to a renamed folder.
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Binary mode keeps "\r\n" exactly as given. The temporary stream is closed at the end of its
  // statement, so the content is on disk before the path is returned.
  std::filesystem::path write(const std::string& content) {
    auto path = settings_file(dir_);
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  std::filesystem::path dir_;
};

TEST_F(SettingsFile, EnvironmentOverridesTheFile) {
  const auto file = write(
      "# local stack\n"
      "QUORVEL_MIRAVEX_URL=https://file.example\n"
      "  QUORVEL_SOLVARIN_URL = https://solvarin.file \r\n"
      "\n"
      "QUORVEL_APP_KEY=file-key\n"
      "QUORVEL_ORBENTIS_URL=https://orbentis.file\n"
      "QUORVEL_MIRAVEX_PORT=8443\n");
  // The sources are merged name by name, not one instead of the other: the URL and key given in
  // both come from here, while the Solvarin URL and the port are left to the file.
  const auto env = platform::fixed_environment({
      {"QUORVEL_MIRAVEX_URL", "https://env.example"},
      {"QUORVEL_APP_KEY", "env-key"},
      {"QUORVEL_ORBENTIS_URL", ""},  // empty: as if not set
      {"QUORVEL_MIRAVEX_ADDR", "127.0.0.1"},
      {"QUORVEL_UPDATE_URL", "https://update.env"},
      {"QUORVEL_UPDATE_PUBKEY", "RWQ..."},
      {"QUORVEL_EXTRA_CA", "/tmp/ca.pem"},
  });
  const auto loaded = load_settings(env, file);
  EXPECT_TRUE(loaded.problems.empty());
  const Settings& s = loaded.settings;
  EXPECT_EQ(s.miravex_url, "https://env.example");
  EXPECT_EQ(s.miravex_addr, "127.0.0.1");
  EXPECT_EQ(s.app_key.reveal(), "env-key");
  EXPECT_EQ(s.solvarin_url, "https://solvarin.file");
  EXPECT_EQ(s.orbentis_url, "https://orbentis.file");
  EXPECT_EQ(s.update_url, "https://update.env");
  EXPECT_EQ(s.update_pubkey, "RWQ...");
  EXPECT_EQ(s.miravex_port, 8443);
  EXPECT_EQ(s.extra_ca, "/tmp/ca.pem");
}

TEST_F(SettingsFile, NothingGivenLeavesEverythingEmptyWithoutComplaint) {
  const auto loaded = load_settings(platform::fixed_environment({}), settings_file(dir_));  // no such file
  EXPECT_TRUE(loaded.problems.empty());
  EXPECT_TRUE(loaded.settings.miravex_url.empty());
  EXPECT_TRUE(loaded.settings.app_key.empty());
  // The port is the one setting checked here that has a default instead of staying empty.
  EXPECT_EQ(loaded.settings.miravex_port, 443);
  EXPECT_TRUE(load_settings(platform::fixed_environment({}), std::nullopt).problems.empty());
}

TEST_F(SettingsFile, ProblemsNameTheSettingOrLineButNeverAValue) {
  const auto file = write(
      "QUORVEL_APP_KEY sekret-one\n"         // no '=': the whole line may be the key
      "QUORVEL_APP_KEY: sekret-two=x\n"      // not a known name
      "QUORVEL_MIRAVEX_PORT=sekret-three\n"  // not a port
      "QUORVEL_APP_KEY=sekret-four\n");
  // The port is bad in both sources, 70000 here being above the highest port 65535, yet it is
  // reported once: two bad lines plus one setting make three problems.
  const auto loaded = load_settings(platform::fixed_environment({{"QUORVEL_MIRAVEX_PORT", "70000"}}), file);
  // Has to be an ASSERT, because the checks below index the first three entries.
  ASSERT_EQ(loaded.problems.size(), 3u);
  EXPECT_NE(loaded.problems[0].find("line 1"), std::string::npos) << loaded.problems[0];
  EXPECT_NE(loaded.problems[1].find("line 2"), std::string::npos) << loaded.problems[1];
  EXPECT_NE(loaded.problems[2].find("QUORVEL_MIRAVEX_PORT"), std::string::npos) << loaded.problems[2];
  // The planted values share the word "sekret", so one search per message finds a leak of
  // whichever value it came from.
  for (const auto& problem : loaded.problems) {
    EXPECT_EQ(problem.find("sekret"), std::string::npos) << problem;
    EXPECT_EQ(problem.find("70000"), std::string::npos) << problem;
  }
  EXPECT_EQ(loaded.settings.miravex_port, 443);
  // Bad lines do not spoil the rest of the file: the well-formed fourth line still sets the key.
  EXPECT_EQ(loaded.settings.app_key.reveal(), "sekret-four");
}

TEST(RequiredSettings, EachOneWithoutValueIsReportedByNameOnly) {
  const std::map<std::string, std::string> complete = {
      {"QUORVEL_MIRAVEX_URL", "https://miravex.test"}, {"QUORVEL_MIRAVEX_ADDR", "203.0.113.7"},
      {"QUORVEL_APP_KEY", "sekret-4711"},              {"QUORVEL_SOLVARIN_URL", "https://solvarin.test"},
  };
  // Blanks one setting per round in a fresh copy of the full set, so the report must hold exactly
  // one entry, and comparing the whole text shows that no value slipped in.
  for (const auto& [name, value] : complete) {
    auto env = complete;
    env[name] = "";  // empty counts as not given
    const auto loaded = load_settings(platform::fixed_environment(env), std::nullopt);
    EXPECT_EQ(settings_report(loaded), std::vector<std::string>{name + " is not set (environment or settings.conf); signing in needs it"});
  }
  EXPECT_TRUE(settings_report(load_settings(platform::fixed_environment(complete), std::nullopt)).empty());
  // The order is that of kRequiredSettings, not the alphabetical one of the map above, which would
  // put QUORVEL_APP_KEY first. The extra parentheses keep the macro from splitting the list at its
  // commas.
  EXPECT_EQ(unset_settings(Settings{}, kRequiredSettings),
            (std::vector<std::string_view>{"QUORVEL_MIRAVEX_URL", "QUORVEL_MIRAVEX_ADDR", "QUORVEL_APP_KEY",
                                           "QUORVEL_SOLVARIN_URL"}));
  EXPECT_EQ(not_set_text("QUORVEL_MIRAVEX_ADDR"), "QUORVEL_MIRAVEX_ADDR ist nicht gesetzt (Umgebung oder settings.conf)");
}

TEST(SecretText, CopiesAndMovesKeepTheTextWhereItBelongs) {
  SecretText a("key-1");
  // The copy is taken before the move, so b must hold its own text and still read "key-1" once a
  // has been emptied.
  SecretText b = a;
  SecretText c = std::move(a);
  EXPECT_TRUE(a.empty());  // NOLINT: a moved-from secret is empty, not half-held
  EXPECT_EQ(b.reveal(), "key-1");
  EXPECT_EQ(c, b);
  b = SecretText("key-2");
  EXPECT_EQ(b.reveal(), "key-2");
}

// The settings name the servers and trust anchors a login sends the password to: a file that
// someone else could have written or replaced is not read, and the reason goes to standard error.
TEST_F(SettingsFile, IsReadOnlyWhenNobodyElseCouldHaveWrittenIt) {
  constexpr uid_t kNobody = 65534;
  const bool root = geteuid() == 0;  // only root can hand a file to another user
  using Path = std::filesystem::path;
  // Every row starts from a fresh folder that would be accepted and changes one thing about it.
  // The lambdas use the comma operator: the system call runs first, then the path is returned.
  const struct {
    const char* name;
    bool needs_root;
    // Spoils the case's folder (`base`, holding `config`, holding settings.conf); answers the path
    // that the reason names.
    std::function<Path(const Path& base, const Path& config, const Path& file)> spoil;
    const char* reason;  // nullptr: the file is read
  } cases[] = {
      {"the user's own file", false, [](const Path&, const Path&, const Path& file) { return file; }, nullptr},
      {"a folder open to everyone", false,
       [](const Path&, const Path& config, const Path&) { return chmod(config.c_str(), 0777), config; },
       "may be written by group or others"},
      {"a folder above it open to everyone", false,
       [](const Path& base, const Path&, const Path&) { return chmod(base.c_str(), 0777), base; },
       "may be written by group or others"},
      {"a file the group may write", false,
       [](const Path&, const Path&, const Path& file) { return chmod(file.c_str(), 0664), file; },
       "may be written by group or others"},
      {"a file of another user", true,
       [=](const Path&, const Path&, const Path& file) { return chown(file.c_str(), kNobody, kNobody), file; },
       "belongs to another user"},
      {"a folder of another user", true,
       [=](const Path&, const Path& config, const Path&) { return chown(config.c_str(), kNobody, kNobody), config; },
       "belongs to another user"},
      {"a folder that is another user's link", true,
       [=](const Path& base, const Path& config, const Path&) {
         std::filesystem::rename(config, base / "elsewhere");
         std::filesystem::create_directory_symlink(base / "elsewhere", config);
         // lchown changes the link itself, whereas chown would follow it and hand over the folder
         // behind it. The folder stays the user's, so the link alone is the reason.
         return lchown(config.c_str(), kNobody, kNobody), config;
       },
       "is a symbolic link of another user"},
      {"the user's link in the user's folder", false,
       [](const Path& base, const Path& config, const Path& file) {
         std::filesystem::rename(config, base / "elsewhere");
         std::filesystem::create_directory_symlink(base / "elsewhere", config);
         return file;
       },
       nullptr},
      // Its owner could point the link at a folder of theirs at any time.
      {"the user's link in another user's folder", true,
       [=](const Path& base, const Path& config, const Path&) {
         // Lies beside base, not in it: for case-9 it is case-9-elsewhere, still inside dir_ and
         // so cleaned up. Handing base to another user then affects the way to the link, not the
         // folder it points to.
         const Path elsewhere = base.string() + "-elsewhere";
         std::filesystem::rename(config, elsewhere);
         std::filesystem::create_directory_symlink(elsewhere, config);
         return chown(base.c_str(), kNobody, kNobody), base;
       },
       "belongs to another user"},
      {"a pipe that nobody writes to", false,
       [](const Path&, const Path&, const Path& file) { return std::filesystem::remove(file), mkfifo(file.c_str(), 0600), file; },
       "is not a regular file"},
      {"a link to /dev/zero", false,
       [](const Path&, const Path&, const Path& file) {
         std::filesystem::remove(file);
         std::filesystem::create_symlink("/dev/zero", file);
         return file;
       },
       "is a symbolic link"},
      {"a file past 64 KiB", false,
       [](const Path&, const Path&, const Path& file) {
         // Adds 1 + 65536 + 1 bytes as a single comment line, so the content stays valid and size
         // is the only ground for refusal.
         std::ofstream(file, std::ios::app) << "#" << std::string(64 * 1024, 'x') << "\n";
         return file;
       },
       "is larger than 64 KiB"},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_root && !root) continue;
    const Path base = dir_ / ("case-" + std::to_string(++number));
    const Path config = base / "config";
    std::filesystem::create_directories(config);
    // Sets exact modes, since those from creation depend on the umask; a umask of 002, for one,
    // would leave the folders and the file writable by the group.
    chmod(base.c_str(), 0755);
    chmod(config.c_str(), 0700);
    const Path file = settings_file(config);
    std::ofstream(file) << "QUORVEL_MIRAVEX_URL=https://planted.example\n";
    chmod(file.c_str(), 0600);
    // Must come after the chmod calls above, which would otherwise undo the modes a case sets.
    const Path named = c.spoil(base, config, file);

    const auto loaded = load_settings(platform::fixed_environment({}), file);
    if (c.reason == nullptr) {
      EXPECT_TRUE(loaded.problems.empty());
      EXPECT_EQ(loaded.settings.miravex_url, "https://planted.example");
      continue;
    }
    EXPECT_EQ(loaded.settings.miravex_url, "");
    // One problem and no other, naming first the file that is skipped and then the part of its
    // path that caused it, which may be a folder further up.
    EXPECT_EQ(loaded.problems, std::vector<std::string>{file.string() + " is ignored: " + named.string() + " " + c.reason});
  }
}

}  // namespace
}  // namespace quorvel::app
