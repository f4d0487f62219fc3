// Which folders can be trusted with the user's private files: every entry on the way, a link as
// much as a folder, must be one that nobody but the user or root can change.
#include "platform/private_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "temp_folder.hpp"

namespace quorvel::platform {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534;

struct Case {
  const char* name;
  const char* path;          // below the test's folder, {base}
  const char* reason;        // of the entry it names, below {base}; nullptr: trusted
  const char* missing = nullptr;  // the entry that is not there, where it leads, below {base}
  bool needs_other = false;       // a layout only root can make
};

// The layout, below {base}: `target` the user's folder (0700), where every link below leads;
// `mine` the user's folder (0700) holding the user's links `t` (to target), `relative` (to
// ../target), `to-open` (to open) and `loop` (to itself); `open` a folder anyone may write (0777)
// and `sticky` one anyone may write but only owners rename in (01777), each holding the user's
// link `t`; and, where root runs the test, `theirs` another user's folder (0755) holding the
// user's link `t`, and `their-link` another user's link.
const Case kCases[] = {
    {"the user's link in the user's folder", "mine/t", nullptr},
    {"the user's relative link", "mine/relative", nullptr},
    {"the user's link in a sticky shared folder", "sticky/t", nullptr},
    {"a missing folder below the user's link", "mine/t/missing", nullptr, "target/missing"},
    {"the user's link in a folder anyone may write", "open/t", "open may be written by group or others"},
    {"the user's link to a folder anyone may write", "mine/to-open", "open may be written by group or others"},
    {"a link that leads to itself", "mine/loop", "mine/loop cannot be examined: Too many levels of symbolic links"},
    {"the user's link in another user's folder", "theirs/t", "theirs belongs to another user", nullptr, true},
    {"a missing folder below that link", "theirs/t/missing", "theirs belongs to another user", "target/missing", true},
    {"another user's link", "their-link", "their-link is a symbolic link of another user", nullptr, true},
};

class PrivateFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"target", "mine"}) make_folder(name, 0700);
    make_folder("open", 0777);
    make_folder("sticky", 01777);
    for (const char* name : {"mine/t", "open/t", "sticky/t"}) fs::create_directory_symlink(at("target"), at(name));
    fs::create_directory_symlink("../target", at("mine/relative"));
    fs::create_directory_symlink(at("open"), at("mine/to-open"));
    fs::create_directory_symlink("loop", at("mine/loop"));
    if (root_) {
      make_folder("theirs", 0755);
      fs::create_directory_symlink(at("target"), at("theirs/t"));
      ASSERT_EQ(chown(at("theirs").c_str(), kOtherUser, kOtherUser), 0);
      fs::create_directory_symlink(at("target"), at("their-link"));
      ASSERT_EQ(lchown(at("their-link").c_str(), kOtherUser, kOtherUser), 0);
    }
  }

  fs::path at(const std::string& name) const { return base_.path() / name; }
  void make_folder(const std::string& name, mode_t mode) {
    fs::create_directory(at(name));
    chmod(at(name).c_str(), mode);
  }
  std::optional<std::string> reason(const Case& c) const {
    if (c.reason == nullptr) return std::nullopt;
    return at(c.reason).string();
  }

  testing::TempFolder base_;
  const bool root_ = geteuid() == 0;  // only root can hand a folder to another user
};

TEST_F(PrivateFolders, EveryEntryOnTheWayIsJudgedAsWhatIsThereFromTheRootDown) {
  for (const auto& c : kCases) {
    if (c.needs_other && !root_) continue;
    SCOPED_TRACE(c.name);
    const fs::path folder = at(c.path);
    EXPECT_EQ(untrusted_folder_reason(folder), reason(c));
    // A folder that must be there is refused when it is not, naming where it would be.
    const auto existing = c.missing && !c.reason ? at(c.missing).string() + " cannot be examined: No such file or directory"
                                                 : reason(c);
    EXPECT_EQ(untrusted_existing_folder_reason(folder), existing);
  }
}

// Folders are made only where what is kept there stays the user's: through a link in another
// user's folder, its owner could point the link at a folder of theirs at any time.
TEST_F(PrivateFolders, AreMadeOnlyWhereTheWayCanBeTrusted) {
  for (const auto& c : kCases) {
    if (c.needs_other && !root_) continue;
    SCOPED_TRACE(c.name);
    const fs::path folder = at(c.path) / "made";
    const auto made = create_private_folders(folder);
    if (!c.reason) {
      ASSERT_TRUE(made) << made.error();
      struct stat info {};
      ASSERT_EQ(stat(folder.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, 0700u);
      EXPECT_TRUE(untrusted_existing_folder_reason(folder) == std::nullopt);
      fs::remove_all(at("target"));
      make_folder("target", 0700);
      continue;
    }
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error(), *reason(c));
    EXPECT_TRUE(fs::is_empty(at("target"))) << "nothing may be made where the links lead";
  }
}

}  // namespace
}  // namespace quorvel::platform
