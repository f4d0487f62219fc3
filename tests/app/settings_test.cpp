#include "app/settings.hpp"

#include <gtest/gtest.h>

#include <fstream>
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
static_assert(!std::is_constructible_v<std::string, SecretText>);

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("quorvel-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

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
  EXPECT_EQ(loaded.settings.miravex_port, 443);
  EXPECT_TRUE(load_settings(platform::fixed_environment({}), std::nullopt).problems.empty());
}

TEST_F(SettingsFile, ProblemsNameTheSettingOrLineButNeverAValue) {
  const auto file = write(
      "QUORVEL_APP_KEY sekret-one\n"         // no '=': the whole line may be the key
      "QUORVEL_APP_KEY: sekret-two=x\n"      // not a known name
      "QUORVEL_MIRAVEX_PORT=sekret-three\n"  // not a port
      "QUORVEL_APP_KEY=sekret-four\n");
  const auto loaded = load_settings(platform::fixed_environment({{"QUORVEL_MIRAVEX_PORT", "70000"}}), file);
  ASSERT_EQ(loaded.problems.size(), 3u);
  EXPECT_NE(loaded.problems[0].find("line 1"), std::string::npos) << loaded.problems[0];
  EXPECT_NE(loaded.problems[1].find("line 2"), std::string::npos) << loaded.problems[1];
  EXPECT_NE(loaded.problems[2].find("QUORVEL_MIRAVEX_PORT"), std::string::npos) << loaded.problems[2];
  for (const auto& problem : loaded.problems) {
    EXPECT_EQ(problem.find("sekret"), std::string::npos) << problem;
    EXPECT_EQ(problem.find("70000"), std::string::npos) << problem;
  }
  EXPECT_EQ(loaded.settings.miravex_port, 443);
  EXPECT_EQ(loaded.settings.app_key.reveal(), "sekret-four");
}

TEST(SecretText, CopiesAndMovesKeepTheTextWhereItBelongs) {
  SecretText a("key-1");
  SecretText b = a;
  SecretText c = std::move(a);
  EXPECT_TRUE(a.empty());  // NOLINT: a moved-from secret is empty, not half-held
  EXPECT_EQ(b.reveal(), "key-1");
  EXPECT_EQ(c, b);
  b = SecretText("key-2");
  EXPECT_EQ(b.reveal(), "key-2");
}

}  // namespace
}  // namespace quorvel::app
