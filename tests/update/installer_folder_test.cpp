// Where an installer is written: the temporary folder when programs may be started from it and
// nobody else could move its folder away, else the program's own folder in the user's cache.
#include "update/installer_folder.hpp"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>

#include "temp_folder.hpp"

namespace quorvel::update {
namespace {

namespace fs = std::filesystem;

struct Case {
  const char* name;
  mode_t temp_mode;                         // of {base}/temp
  std::map<std::string, std::string> env;  // TMPDIR is {base}/temp unless given here
  std::string expected;                     // the folder chosen, or why there is none
};

// {base} is the test's folder; {noexec} a tmpfs mounted noexec in it, {loop} a symbolic link to
// itself there. A row that names {noexec} runs only where a file system can be mounted (as root).
const Case kCases[] = {
    {"private", 0700, {{"XDG_CACHE_HOME", "{base}/cache"}}, "{base}/temp"},
    {"shared, sticky", 01777, {{"XDG_CACHE_HOME", "{base}/cache"}}, "{base}/temp"},
    {"shared, not sticky", 0777, {{"XDG_CACHE_HOME", "{base}/cache"}}, "{base}/cache/tovk.veltrano.quorvel"},
    {"the group may write", 0770, {{"XDG_CACHE_HOME", "{base}/cache"}}, "{base}/cache/tovk.veltrano.quorvel"},
    {"cache below HOME", 0777, {{"HOME", "{base}/home"}, {"XDG_CACHE_HOME", "relative/cache"}},
     "{base}/home/.cache/tovk.veltrano.quorvel"},
    {"no cache folder", 0777, {},
     "no cache folder to write the installer into (neither XDG_CACHE_HOME nor HOME is set); "
     "the temporary folder {base}/temp was refused: {base}/temp may be written by group or others"},
    {"temporary folder missing", 0700, {{"TMPDIR", "{base}/missing"}, {"XDG_CACHE_HOME", "{base}/cache"}},
     "{base}/cache/tovk.veltrano.quorvel"},
    {"temporary folder cannot be examined", 0700, {{"TMPDIR", "{loop}"}, {"XDG_CACHE_HOME", "{base}/cache"}},
     "{base}/cache/tovk.veltrano.quorvel"},
    {"temporary folder missing, no cache folder", 0700, {{"TMPDIR", "{base}/missing"}},
     "no cache folder to write the installer into (neither XDG_CACHE_HOME nor HOME is set); the temporary "
     "folder {base}/missing was refused: {base}/missing cannot be examined: No such file or directory"},
    {"temporary folder noexec", 0700, {{"TMPDIR", "{noexec}"}, {"XDG_CACHE_HOME", "{base}/cache"}},
     "{base}/cache/tovk.veltrano.quorvel"},
    {"cache folder noexec", 0777, {{"XDG_CACHE_HOME", "{noexec}/cache"}},
     "the cache folder {noexec}/cache/tovk.veltrano.quorvel cannot be used: {noexec}/cache/tovk.veltrano.quorvel "
     "is on a file system mounted noexec; "
     "the temporary folder {base}/temp was refused: {base}/temp may be written by group or others"},
    {"both noexec", 0700, {{"TMPDIR", "{noexec}"}, {"XDG_CACHE_HOME", "{noexec}/cache"}},
     "the cache folder {noexec}/cache/tovk.veltrano.quorvel cannot be used: {noexec}/cache/tovk.veltrano.quorvel "
     "is on a file system mounted noexec; "
     "the temporary folder {noexec} was refused: {noexec} is on a file system mounted noexec"},
};

bool needs_noexec_mount(const Case& c) {
  for (const auto& [name, value] : c.env) {
    if (value.find("{noexec}") != std::string::npos) return true;
  }
  return false;
}

// A tmpfs from which no program may be started, removed with the object.
class NoexecMount {
 public:
  explicit NoexecMount(const fs::path& at) : at_(at) {
    fs::create_directories(at);
    mounted_ = mount("tmpfs", at.c_str(), "tmpfs", MS_NOEXEC | MS_NOSUID | MS_NODEV, "mode=0700,size=1m") == 0;
  }
  ~NoexecMount() {
    if (mounted_) umount(at_.c_str());
  }
  NoexecMount(const NoexecMount&) = delete;
  NoexecMount& operator=(const NoexecMount&) = delete;

  bool mounted() const { return mounted_; }

 private:
  fs::path at_;
  bool mounted_ = false;
};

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
  std::string with_base(std::string text) {
    for (const auto& [name, value] : {std::pair<std::string_view, std::string>{"{noexec}", "{base}/noexec"},
                                      {"{loop}", "{base}/loop"},
                                      {"{base}", base_.path().string()}}) {
      for (auto at = text.find(name); at != std::string::npos; at = text.find(name)) text.replace(at, name.size(), value);
    }
    return text;
  }

  // Runs the rows that need a noexec mount, or those that do not.
  void run_cases(bool noexec_rows) {
    for (const auto& c : kCases) {
      if (needs_noexec_mount(c) != noexec_rows) continue;
      SCOPED_TRACE(c.name);
      const fs::path temp = folder("temp", c.temp_mode);
      fs::create_directory_symlink("loop", base_.path() / "loop");
      {
        std::optional<NoexecMount> noexec;
        if (noexec_rows) {
          noexec.emplace(base_.path() / "noexec");
          if (!noexec->mounted()) GTEST_SKIP() << "a noexec file system cannot be mounted here (not root)";
        }
        std::map<std::string, std::string> env{{"TMPDIR", temp.string()}};
        for (const auto& [name, value] : c.env) env[name] = with_base(value);
        auto root = installer_root(platform::fixed_environment(env));
        EXPECT_EQ(root ? root->string() : root.error(), with_base(c.expected));
        // A folder made for the installer is the user's alone, and so is each one made above it.
        if (root && *root != env["TMPDIR"]) {
          for (fs::path made = *root; made != base_.path(); made = made.parent_path()) EXPECT_EQ(mode_of(made), "700") << made;
        }
      }
      fs::remove_all(base_.path());
      fs::create_directory(base_.path());
    }
  }

  testing::TempFolder base_;
};

TEST_F(InstallerFolder, TemporaryFolderServesOnlyWhenItCanBeExaminedAndNobodyElseCanMoveWhatIsMadeThere) {
  run_cases(false);
}

TEST_F(InstallerFolder, FileSystemThatCannotRunProgramsIsPassedOverAndNamed) { run_cases(true); }

TEST_F(InstallerFolder, CacheFolderThatOthersMayWriteIsRefused) {
  const fs::path shared = folder("shared", 0777);
  const fs::path temp = folder("temp", 0777);
  const auto env = platform::fixed_environment({{"TMPDIR", temp.string()}, {"XDG_CACHE_HOME", (shared / "cache").string()}});
  auto root = installer_root(env);
  EXPECT_EQ(root ? root->string() : root.error(),
            "the cache folder " + (shared / "cache" / "tovk.veltrano.quorvel").string() + " cannot be used: " +
                shared.string() + " may be written by group or others; the temporary folder " + temp.string() +
                " was refused: " + temp.string() + " may be written by group or others");
  EXPECT_FALSE(fs::exists(shared / "cache")) << "nothing may be made there";
}

}  // namespace
}  // namespace quorvel::update
