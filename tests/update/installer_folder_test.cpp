// Where an installer is written: the temporary folder when programs may be started from it and
// nobody else could move its folder away, else the program's own folder in the user's cache.
#include "update/installer_folder.hpp"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>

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

// {base} is the test's folder; {noexec} a tmpfs mounted noexec in it, {readonly} one mounted
// read-only, {loop} a symbolic link to itself there, {file} a regular file there. {mine} is a
// folder of the user's (0700), {open} one anyone may write (0777) and {theirs} one of another
// user (0755), each holding the user's link `t` to {base}/temp. A row that names a mount runs only
// where a file system can be mounted, and one that names {theirs} only where a folder can be handed
// to another user (both as root). The rows run as a user whose rights the modes bind: as root, in
// a process of an unprivileged user who owns {base}.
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
    {"temporary folder is a file", 0700, {{"TMPDIR", "{file}"}, {"XDG_CACHE_HOME", "{base}/cache"}},
     "{base}/cache/tovk.veltrano.quorvel"},
    {"temporary folder is a file, no cache folder", 0700, {{"TMPDIR", "{file}"}},
     "no cache folder to write the installer into (neither XDG_CACHE_HOME nor HOME is set); the temporary "
     "folder {file} was refused: {file} is not a folder"},
    {"temporary folder the user cannot write into", 0500, {{"XDG_CACHE_HOME", "{base}/cache"}},
     "{base}/cache/tovk.veltrano.quorvel"},
    {"temporary folder the user cannot write into, no cache folder", 0500, {},
     "no cache folder to write the installer into (neither XDG_CACHE_HOME nor HOME is set); the temporary "
     "folder {base}/temp was refused: {base}/temp cannot be written into: Permission denied"},
    {"the user's link in the user's folder", 0700, {{"TMPDIR", "{mine}/t"}, {"XDG_CACHE_HOME", "{base}/cache"}},
     "{mine}/t"},
    {"the user's link in a folder others may write", 0700,
     {{"TMPDIR", "{open}/t"}, {"XDG_CACHE_HOME", "{base}/cache"}}, "{base}/cache/tovk.veltrano.quorvel"},
    {"the user's link in a folder others may write, no cache folder", 0700, {{"TMPDIR", "{open}/t"}},
     "no cache folder to write the installer into (neither XDG_CACHE_HOME nor HOME is set); the temporary "
     "folder {open}/t was refused: {open} may be written by group or others"},
    {"the user's link in another user's folder", 0700,
     {{"TMPDIR", "{theirs}/t"}, {"XDG_CACHE_HOME", "{base}/cache"}}, "{base}/cache/tovk.veltrano.quorvel"},
    {"the user's link in another user's folder, no cache folder", 0700, {{"TMPDIR", "{theirs}/t"}},
     "no cache folder to write the installer into (neither XDG_CACHE_HOME nor HOME is set); the temporary "
     "folder {theirs}/t was refused: {theirs} belongs to another user"},
    {"temporary folder noexec", 0700, {{"TMPDIR", "{noexec}"}, {"XDG_CACHE_HOME", "{base}/cache"}},
     "{base}/cache/tovk.veltrano.quorvel"},
    {"temporary folder read-only", 0700, {{"TMPDIR", "{readonly}"}, {"XDG_CACHE_HOME", "{base}/cache"}},
     "{base}/cache/tovk.veltrano.quorvel"},
    {"temporary folder read-only, no cache folder", 0700, {{"TMPDIR", "{readonly}"}},
     "no cache folder to write the installer into (neither XDG_CACHE_HOME nor HOME is set); the temporary "
     "folder {readonly} was refused: {readonly} is on a file system mounted read-only"},
    {"cache folder noexec", 0777, {{"XDG_CACHE_HOME", "{noexec}/cache"}},
     "the cache folder {noexec}/cache/tovk.veltrano.quorvel cannot be used: {noexec}/cache/tovk.veltrano.quorvel "
     "is on a file system mounted noexec; "
     "the temporary folder {base}/temp was refused: {base}/temp may be written by group or others"},
    {"both noexec", 0700, {{"TMPDIR", "{noexec}"}, {"XDG_CACHE_HOME", "{noexec}/cache"}},
     "the cache folder {noexec}/cache/tovk.veltrano.quorvel cannot be used: {noexec}/cache/tovk.veltrano.quorvel "
     "is on a file system mounted noexec; "
     "the temporary folder {noexec} was refused: {noexec} is on a file system mounted noexec"},
};

bool names_any(const Case& c, std::initializer_list<const char*> placeholders) {
  for (const auto& [name, value] : c.env) {
    for (const char* placeholder : placeholders) {
      if (value.find(placeholder) != std::string::npos) return true;
    }
  }
  return false;
}
bool needs_mount(const Case& c) { return names_any(c, {"{noexec}", "{readonly}"}); }
bool needs_other_user(const Case& c) { return names_any(c, {"{theirs}"}); }

// A small tmpfs mounted with `flags`, removed with the object.
class TestMount {
 public:
  TestMount(const fs::path& at, unsigned long flags) : at_(at) {
    fs::create_directories(at);
    mounted_ = mount("tmpfs", at.c_str(), "tmpfs", flags | MS_NOSUID | MS_NODEV, "mode=0700,size=1m") == 0;
  }
  ~TestMount() {
    if (mounted_) umount(at_.c_str());
  }
  TestMount(const TestMount&) = delete;
  TestMount& operator=(const TestMount&) = delete;

  bool mounted() const { return mounted_; }

 private:
  fs::path at_;
  bool mounted_ = false;
};

// The unprivileged user the rows run as when the suite runs as root, and a third one.
constexpr uid_t kOtherUser = 65534;
constexpr uid_t kThirdUser = 65533;

// As root, whom no folder's mode keeps from writing, hands `owned` and everything in it to the
// unprivileged user that as_user() runs as.
void hand_to_user(const fs::path& owned) {
  if (geteuid() != 0) return;
  for (const auto& entry : fs::recursive_directory_iterator(owned)) lchown(entry.path().c_str(), kOtherUser, kOtherUser);
  lchown(owned.c_str(), kOtherUser, kOtherUser);
}

// Runs `work` as the unprivileged user in a process of its own and answers what it answered: as
// root, once `owned` has been handed to that user; as anyone else, here.
std::string as_user(const fs::path& owned, const std::function<std::string()>& work) {
  if (geteuid() != 0) return work();
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    if (setgroups(0, nullptr) != 0 || setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0) _exit(2);
    // A folder above the test's that only root may enter (a private TMPDIR) would fail every row.
    const std::string answer = access(owned.c_str(), X_OK) == 0 ? work() : owned.string() + " is out of the user's reach";
    const bool written = write(pipe_ends[1], answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
    _exit(written ? 0 : 3);
  }
  close(pipe_ends[1]);
  std::string answer;
  char chunk[4096];
  for (ssize_t n; (n = read(pipe_ends[0], chunk, sizeof chunk)) > 0;) answer.append(chunk, static_cast<std::size_t>(n));
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the user's process failed: " + std::to_string(status);
  return answer;
}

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
                                      {"{readonly}", "{base}/readonly"},
                                      {"{loop}", "{base}/loop"},
                                      {"{file}", "{base}/file"},
                                      {"{mine}", "{base}/mine"},
                                      {"{open}", "{base}/open"},
                                      {"{theirs}", "{base}/theirs"},
                                      {"{base}", base_.path().string()}}) {
      for (auto at = text.find(name); at != std::string::npos; at = text.find(name)) text.replace(at, name.size(), value);
    }
    return text;
  }

  // Runs the rows that need a mount, or those that do not.
  void run_cases(bool mount_rows) {
    const bool root = geteuid() == 0;
    for (const auto& c : kCases) {
      if (needs_mount(c) != mount_rows || (needs_other_user(c) && !root)) continue;
      SCOPED_TRACE(c.name);
      const fs::path temp = folder("temp", c.temp_mode);
      fs::create_directory_symlink("loop", base_.path() / "loop");
      std::ofstream(base_.path() / "file") << "not a folder\n";
      for (const auto& [name, mode] : {std::pair<const char*, mode_t>{"mine", 0700}, {"open", 0777}, {"theirs", 0755}}) {
        fs::create_directory_symlink(temp, folder(name, mode) / "t");
      }
      if (!mount_rows) hand_to_user(base_.path());
      if (root) {
        ASSERT_EQ(chown((base_.path() / "theirs").c_str(), kThirdUser, kThirdUser), 0);
      }
      {
        std::optional<TestMount> noexec, readonly;
        if (mount_rows) {
          noexec.emplace(base_.path() / "noexec", MS_NOEXEC);
          readonly.emplace(base_.path() / "readonly", MS_RDONLY);
          if (!noexec->mounted() || !readonly->mounted()) {
            GTEST_SKIP() << "a file system cannot be mounted here (not root)";
          }
        }
        std::map<std::string, std::string> env{{"TMPDIR", temp.string()}};
        for (const auto& [name, value] : c.env) env[name] = with_base(value);
        const auto choose = [&] {
          auto root = installer_root(platform::fixed_environment(env));
          return root ? root->string() : root.error();
        };
        // The mounts stay root's: their rows run here.
        const std::string chosen = mount_rows ? choose() : as_user(base_.path(), choose);
        EXPECT_EQ(chosen, with_base(c.expected));
        // A folder made for the installer is the user's alone, and so is each one made above it.
        if (chosen != env["TMPDIR"] && fs::path(chosen).is_absolute()) {
          for (fs::path made = chosen; made != base_.path(); made = made.parent_path()) EXPECT_EQ(mode_of(made), "700") << made;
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

TEST_F(InstallerFolder, FileSystemThatCannotTakeAnInstallerIsPassedOverAndNamed) { run_cases(true); }

// A missing temporary folder in a shared sticky folder (the boot's clean-up removed it, say) can be
// made by anyone: when another user makes it between the first look and the use, or made it before,
// it is not used, and the installer goes to the cache folder.
TEST_F(InstallerFolder, TemporaryFolderOfAnotherUserIsRefusedAlsoWhenItAppearsAfterTheFirstLook) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make a folder that another user owns";
  const auto make_theirs = [](const fs::path& at) {
    fs::create_directory(at);
    chmod(at.c_str(), 0777);
    ASSERT_EQ(chown(at.c_str(), kOtherUser, kOtherUser), 0);
  };
  for (const bool made_before : {false, true}) {
    SCOPED_TRACE(made_before ? "made before the first look" : "made after the first look");
    const fs::path shared = folder("shared", 01777);  // like /tmp
    const fs::path temp = shared / "u";
    if (made_before) make_theirs(temp);
    const auto env = platform::fixed_environment({{"TMPDIR", temp.string()}, {"XDG_CACHE_HOME", (base_.path() / "cache").string()}});
    int looks = 0;
    auto root = installer_root(env, [&](const fs::path& seen) {
      ++looks;
      EXPECT_EQ(seen, temp);
      if (!made_before) make_theirs(temp);
    });
    EXPECT_EQ(looks, 1);
    EXPECT_EQ(root ? root->string() : root.error(), (base_.path() / "cache" / "tovk.veltrano.quorvel").string());
    fs::remove_all(base_.path());
    fs::create_directory(base_.path());
  }
}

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
