#include "platform/atomic_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace quorvel::platform {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// A document write: success, or the system's text for the failure.
Status write_file_atomically(const fs::path& target, std::span<const std::uint8_t> bytes) {
  auto written = platform::write_file_atomically(target, bytes, FileReaders::by_umask);
  if (!written) return Err{system_error_text(written.error().error)};
  return {};
}

mode_t mode_of(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class AtomicWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("quorvel-aw-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Only the target may remain: no temporary file is ever left behind.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

TEST_F(AtomicWrite, CreatesAndReplaces) {
  const auto target = dir_ / "beleg.pdf";
  ASSERT_TRUE(write_file_atomically(target, bytes_of("erste Fassung")));
  ASSERT_TRUE(write_file_atomically(target, bytes_of("zweite")));
  EXPECT_EQ(read_file(target), "zweite");
  ASSERT_TRUE(write_file_atomically(target, {}));
  EXPECT_EQ(read_file(target), "");
  EXPECT_EQ(entries(), std::vector<std::string>{"beleg.pdf"});
}

TEST_F(AtomicWrite, ReplacesASymlinkInsteadOfFollowingIt) {
  const auto outside = dir_ / "outside.txt";
  std::ofstream(outside) << "must stay";
  const auto target = dir_ / "report.pdf";
  fs::create_symlink(outside, target);
  ASSERT_TRUE(write_file_atomically(target, bytes_of("download")));
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(read_file(target), "download");
  EXPECT_EQ(read_file(outside), "must stay");
}

TEST_F(AtomicWrite, FailedWriteKeepsTheEarlierFileAndLeavesNoTemporary) {
  const auto target = dir_ / "beleg.pdf";
  ASSERT_TRUE(write_file_atomically(target, bytes_of("earlier")));

  // A file size limit makes the write itself fail (EFBIG) half-way, as a full disk would.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit{};
  ::getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit small = old_limit;
  small.rlim_cur = 4;
  ::setrlimit(RLIMIT_FSIZE, &small);
  auto result = write_file_atomically(target, bytes_of("a much longer replacement"));
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "File too large");
  EXPECT_EQ(read_file(target), "earlier");
  EXPECT_EQ(entries(), std::vector<std::string>{"beleg.pdf"});
}

TEST_F(AtomicWrite, FailsWithTheSystemTextWhenTheNameIsADirectory) {
  fs::create_directories(dir_ / "ordner" / "inhalt");
  auto result = write_file_atomically(dir_ / "ordner", bytes_of("x"));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Is a directory");
  EXPECT_EQ(entries(), std::vector<std::string>{"ordner"});
}

TEST_F(AtomicWrite, FailsWhenTheFolderIsMissing) {
  auto result = write_file_atomically(dir_ / "fehlt" / "x.pdf", bytes_of("x"));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "No such file or directory");
}

TEST_F(AtomicWrite, AFileForTheUserAloneIsCreatedPrivateWhateverTheUmask) {
  const auto target = dir_ / "kdev.json";
  const mode_t old_mask = ::umask(0);
  auto written = platform::write_file_atomically(target, bytes_of("{}"), FileReaders::user_only);
  ::umask(old_mask);
  ASSERT_TRUE(written);
  EXPECT_EQ(mode_of(target), 0600u);
}

TEST_F(AtomicWrite, ADocumentFollowsTheUmask) {
  const auto target = dir_ / "beleg.pdf";
  const mode_t old_mask = ::umask(022);
  ASSERT_TRUE(write_file_atomically(target, bytes_of("x")));
  ::umask(old_mask);
  EXPECT_EQ(mode_of(target), 0644u);
}

TEST_F(AtomicWrite, ConcurrentWritersOfOneNameLeaveOneCompleteFile) {
  const auto target = dir_ / "same.pdf";
  const std::string a(256 * 1024, 'a');
  const std::string b(256 * 1024, 'b');
  for (int round = 0; round < 10; ++round) {
    std::thread first([&] { EXPECT_TRUE(write_file_atomically(target, bytes_of(a))); });
    std::thread second([&] { EXPECT_TRUE(write_file_atomically(target, bytes_of(b))); });
    first.join();
    second.join();
    const auto content = read_file(target);
    EXPECT_TRUE(content == a || content == b);
  }
  EXPECT_EQ(entries(), std::vector<std::string>{"same.pdf"});
}

}  // namespace
}  // namespace quorvel::platform
