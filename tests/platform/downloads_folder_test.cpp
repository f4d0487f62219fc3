#include "platform/downloads_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace quorvel::platform {
namespace {

namespace fs = std::filesystem;

class DownloadsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("quorvel-dl-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "home" / ".config");
  }
  void TearDown() override { fs::remove_all(root_); }

  void write_user_dirs(const fs::path& config_dir, const std::string& text) {
    fs::create_directories(config_dir);
    std::ofstream(config_dir / "user-dirs.dirs") << text;
  }

  std::optional<fs::path> lookup(std::map<std::string, std::string> env) {
    return downloads_folder(fixed_environment(std::move(env)));
  }

  fs::path home() const { return root_ / "home"; }
  fs::path root_;
};

TEST_F(DownloadsFolder, FallsBackToDownloadsInHome) {
  EXPECT_EQ(lookup({{"HOME", home()}}), home() / "Downloads");
}

TEST_F(DownloadsFolder, NoHomeNoFolder) {
  EXPECT_EQ(lookup({}), std::nullopt);
  EXPECT_EQ(lookup({{"HOME", ""}}), std::nullopt);
  EXPECT_EQ(lookup({{"HOME", "relative/home"}}), std::nullopt);
}

TEST_F(DownloadsFolder, ReadsTheUserDirsFile) {
  const struct {
    std::string line;
    fs::path expected;
  } cases[] = {
      {"XDG_DOWNLOAD_DIR=\"$HOME/Herunterladen\"\n", home() / "Herunterladen"},
      {"XDG_DOWNLOAD_DIR=\"/srv/ablage\"\n", "/srv/ablage"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_DOWNLOAD_DIR=\"$HOME/Lad ungen\"\n",
       home() / "Lad ungen"},
      {"XDG_DOWNLOAD_DIR=\"$HOME/a\\\"b\"\n", home() / "a\"b"},
      {"XDG_DOWNLOAD_DIR=\"$HOME/first\"\nXDG_DOWNLOAD_DIR=\"$HOME/second\"\n", home() / "second"},
      // Forms the file may not hold are ignored.
      {"XDG_DOWNLOAD_DIR=relative/dir\n", home() / "Downloads"},
      {"XDG_DOWNLOAD_DIR=\"relative/dir\"\n", home() / "Downloads"},
      {"XDG_DOWNLOAD_DIR=\"$HOMEfoo\"\n", home() / "Downloads"},
      {"XDG_DOWNLOAD_DIR=\"/unterminated\n", home() / "Downloads"},
  };
  for (const auto& c : cases) {
    write_user_dirs(home() / ".config", c.line);
    EXPECT_EQ(lookup({{"HOME", home()}}), c.expected) << c.line;
  }
}

TEST_F(DownloadsFolder, HonoursXdgConfigHome) {
  write_user_dirs(home() / ".config", "XDG_DOWNLOAD_DIR=\"$HOME/nicht-dies\"\n");
  write_user_dirs(root_ / "xdg", "XDG_DOWNLOAD_DIR=\"$HOME/Eigene\"\n");
  EXPECT_EQ(lookup({{"HOME", home()}, {"XDG_CONFIG_HOME", root_ / "xdg"}}), home() / "Eigene");
  // An absolute folder needs no home; one below $HOME does.
  write_user_dirs(root_ / "xdg", "XDG_DOWNLOAD_DIR=\"/srv/ablage\"\n");
  EXPECT_EQ(lookup({{"XDG_CONFIG_HOME", root_ / "xdg"}}), fs::path("/srv/ablage"));
  write_user_dirs(root_ / "xdg", "XDG_DOWNLOAD_DIR=\"$HOME/Eigene\"\n");
  EXPECT_EQ(lookup({{"XDG_CONFIG_HOME", root_ / "xdg"}}), std::nullopt);
}

}  // namespace
}  // namespace quorvel::platform
