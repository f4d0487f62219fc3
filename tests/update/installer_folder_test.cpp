// Where an installer is written: the temporary folder when programs may be started from it and
// nobody else could move its folder away, else the program's own folder in the user's cache.
#include "update/installer_folder.hpp"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "temp_folder.hpp"

namespace quorvel::update {
namespace {

namespace fs = std::filesystem;

class InstallerFolder : public ::testing::Test {
 protected:
  // A folder below the test's own, made with `mode` (set as given, past the umask).
  fs::path folder(const std::string& name, mode_t mode) {
    const fs::path path = base_.path() / name;
    fs::create_directories(path);
    chmod(path.c_str(), mode);
    return path;
  }
  std::string mode_of(const fs::path& path) {
    struct stat st{};
    stat(path.c_str(), &st);
    std::ostringstream text;
    text << std::oct << (st.st_mode & 07777);
    return text.str();
  }

  testing::TempFolder base_;
};

TEST_F(InstallerFolder, TemporaryFolderServesOnlyWhenNobodyElseCanMoveWhatIsMadeThere) {
  const struct {
    const char* name;
    mode_t temp_mode;
    std::map<std::string, std::string> env;  // besides TMPDIR; {base} is the test's folder
    std::string expected;                    // the folder chosen, {base} for the test's folder
  } cases[] = {
      {"private", 0700, {{"XDG_CACHE_HOME", "{base}/cache"}}, "{base}/temp"},
      {"shared, sticky", 01777, {{"XDG_CACHE_HOME", "{base}/cache"}}, "{base}/temp"},
      {"shared, not sticky", 0777, {{"XDG_CACHE_HOME", "{base}/cache"}}, "{base}/cache/tovk.veltrano.quorvel"},
      {"the group may write", 0770, {{"XDG_CACHE_HOME", "{base}/cache"}}, "{base}/cache/tovk.veltrano.quorvel"},
      {"cache below HOME", 0777, {{"HOME", "{base}/home"}, {"XDG_CACHE_HOME", "relative/cache"}},
       "{base}/home/.cache/tovk.veltrano.quorvel"},
      {"no cache folder", 0777, {}, "no cache folder to write the installer into (neither XDG_CACHE_HOME nor HOME is set)"},
  };
  const auto with_base = [&](std::string text) {
    for (auto at = text.find("{base}"); at != std::string::npos; at = text.find("{base}")) {
      text.replace(at, 6, base_.path().string());
    }
    return text;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path temp = folder("temp", c.temp_mode);
    std::map<std::string, std::string> env{{"TMPDIR", temp.string()}};
    for (const auto& [name, value] : c.env) env[name] = with_base(value);
    auto root = installer_root(platform::fixed_environment(env));
    EXPECT_EQ(root ? root->string() : root.error(), with_base(c.expected));
    // A folder made for the installer is the user's alone, and so is each one made above it.
    if (root && *root != temp) {
      for (fs::path made = *root; made != base_.path(); made = made.parent_path()) EXPECT_EQ(mode_of(made), "700") << made;
    }
    fs::remove_all(base_.path());
    fs::create_directory(base_.path());
  }
}

TEST_F(InstallerFolder, CacheFolderThatOthersMayWriteIsRefused) {
  const fs::path shared = folder("shared", 0777);
  const auto env = platform::fixed_environment({{"TMPDIR", folder("temp", 0777).string()},
                                                {"XDG_CACHE_HOME", (shared / "cache").string()}});
  auto root = installer_root(env);
  EXPECT_EQ(root ? root->string() : root.error(), shared.string() + " may be written by group or others");
  EXPECT_FALSE(fs::exists(shared / "cache")) << "nothing may be made there";
}

TEST_F(InstallerFolder, TemporaryFolderThatCannotRunProgramsIsPassedOver) {
  const fs::path temp = folder("noexec", 0700);
  if (mount("tmpfs", temp.c_str(), "tmpfs", MS_NOEXEC | MS_NOSUID | MS_NODEV, "mode=0700,size=1m") != 0) {
    GTEST_SKIP() << "a noexec file system cannot be mounted here (not root)";
  }
  auto root = installer_root(platform::fixed_environment(
      {{"TMPDIR", temp.string()}, {"XDG_CACHE_HOME", (base_.path() / "cache").string()}}));
  umount(temp.c_str());
  EXPECT_EQ(root ? root->string() : root.error(), (base_.path() / "cache" / "tovk.veltrano.quorvel").string());
}

}  // namespace
}  // namespace quorvel::update
