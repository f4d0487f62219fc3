#include "backend/downloads.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "accounting_peer.hpp"
#include "backend/percent_encoding.hpp"

namespace quorvel::backend {
namespace {

namespace fs = std::filesystem;
using testing::AccountingPeer;

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Downloads : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::temp_directory_path() /
            ("quorvel-home-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
             std::to_string(::getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_);
  }
  void TearDown() override { fs::remove_all(home_); }

  platform::Environment env() const { return platform::fixed_environment({{"HOME", home_.string()}}); }
  fs::path downloads() const { return home_ / "Downloads"; }

  fs::path home_;
};

TEST_F(Downloads, SavesUnderTheChosenNameAndCreatesTheFolder) {
  const struct {
    std::optional<std::string> server_name;
    std::string fallback;
    std::string file;
  } cases[] = {
      {"Bericht 03.pdf", "Fallback.pdf", "Bericht 03.pdf"},
      {std::nullopt, "Auslagen_2024_03.pdf", "Auslagen_2024_03.pdf"},
      {std::nullopt, "Auslagen/", "beleg.bin"},
      {"C:evil.exe", "Fallback.pdf", "beleg.bin"},
      {std::string("nul\0.pdf", 8), "Fallback.pdf", "beleg.bin"},
  };
  for (const auto& c : cases) {
    auto saved = save_to_downloads("Inhalt", c.server_name, c.fallback, "beleg.bin", env());
    ASSERT_TRUE(saved) << auth_error_text(saved.error());
    EXPECT_EQ(*saved, (downloads() / c.file).string());
    EXPECT_EQ(read_file(*saved), "Inhalt");
  }
  // Nothing else appeared in the folder, nothing outside it.
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(downloads())) ++files;
  EXPECT_EQ(files, 3);
}

TEST_F(Downloads, FolderProblems) {
  auto no_home = save_to_downloads("x", std::nullopt, "a.pdf", "b.pdf", platform::fixed_environment({}));
  ASSERT_FALSE(no_home);
  EXPECT_EQ(no_home.error(), AuthError::unexpected("kein Download-Ordner"));
  EXPECT_EQ(auth_error_text(no_home.error()), "Unerwartete Antwort von Miravex: kein Download-Ordner");

  // The configured folder of the user-dirs file is used, and made when missing.
  fs::create_directories(home_ / ".config");
  std::ofstream(home_ / ".config" / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/Herunterladen/Neu\"\n";
  auto custom = save_to_downloads("x", std::nullopt, "a.pdf", "b.pdf", env());
  ASSERT_TRUE(custom);
  EXPECT_EQ(*custom, (home_ / "Herunterladen" / "Neu" / "a.pdf").string());

  // A file where the folder should be: the system's text.
  std::ofstream(home_ / "Blockiert") << "x";
  std::ofstream(home_ / ".config" / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/Blockiert\"\n";
  auto blocked = save_to_downloads("x", std::nullopt, "a.pdf", "b.pdf", env());
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().kind(), AuthError::Kind::Unexpected);
  EXPECT_FALSE(blocked.error().detail().empty());
}

class DownloadsFromThePeer : public Downloads {
 protected:
  DownloadsFromThePeer() : client_(peer_.endpoints(), slots_) {}
  void SetUp() override {
    Downloads::SetUp();
    ASSERT_TRUE(client_.backend_login(Backend::Solvarin, "anna", "geheim"));
    peer_.clear_log();
  }
  Result<std::string, AuthError> fetch(const std::string& path = "/api/test/download/42") {
    return download_to_downloads(client_, Backend::Solvarin, path, "Fallback.pdf", "dokument.bin", env());
  }

  AccountingPeer peer_;
  SessionSlots slots_;
  AccountingClient client_;
};

TEST_F(DownloadsFromThePeer, NameFromContentDisposition) {
  const struct {
    const char* name;
    std::string header;  // a JSON value: a text sent as Latin-1, or null for no header
    std::string file;
  } cases[] = {
      {"quoted with a blank", R"("attachment; filename=\"Bericht 03.pdf\"")", "Bericht 03.pdf"},
      {"any case", R"("attachment; FILENAME=Q.PDF")", "Q.PDF"},
      {"unquoted runs to the end", R"("attachment; filename=report.pdf; size=10")", "report.pdf; size=10"},
      {"path climbs", R"("attachment; filename=\"../../x/evil.exe\"")", "evil.exe"},
      {"only filename*", R"("attachment; filename*=UTF-8''r%C3%A9sum%C3%A9.pdf")", "Fallback.pdf"},
      {"UTF-8 bytes", R"("attachment; filename=\"Gr\u00c3\u00bc\u00c3\u009fe.pdf\"")", "Fallback.pdf"},
      {"drive prefix", R"("attachment; filename=\"C:evil.exe\"")", "dokument.bin"},
      {"dot dot", R"("attachment; filename=\"..\"")", "Fallback.pdf"},
      {"none", "null", "Fallback.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    peer_.fault(R"({"path":"/api/test/download/","times":1,"headers":{"Content-Disposition":)" + c.header + "}}");
    auto saved = fetch();
    ASSERT_TRUE(saved) << auth_error_text(saved.error());
    EXPECT_EQ(*saved, (downloads() / c.file).string());
    EXPECT_EQ(read_file(*saved), "%PDF-1.4 Testdokument\n");
  }
}

TEST_F(DownloadsFromThePeer, ASecondDownloadReplacesTheFirstAndASymlinkIsNotFollowed) {
  fs::create_directories(downloads());
  std::ofstream(home_ / "outside.txt") << "bleibt";
  fs::create_symlink(home_ / "outside.txt", downloads() / "dokument.pdf");
  auto first = fetch();
  auto second = fetch();
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(*first, *second);
  EXPECT_FALSE(fs::is_symlink(*second));
  EXPECT_EQ(read_file(home_ / "outside.txt"), "bleibt");
}

TEST_F(DownloadsFromThePeer, StatusesAndSession) {
  peer_.fault(R"({"path":"/api/test/download/","times":1,"status":404})");
  EXPECT_EQ(fetch().error(), AuthError::unexpected("HTTP 404 Not Found"));
  peer_.fault(R"({"path":"/api/test/download/","times":1,"status":401})");
  EXPECT_EQ(fetch().error(), AuthError::forbidden());
  EXPECT_FALSE(fs::exists(downloads()));
  // A download answers a 401 at once: no session check (its command made one before), no resend.
  EXPECT_EQ(testing::count_requests(peer_.log(), "GET", "/api/session"), 0);
  EXPECT_EQ(testing::count_requests(peer_.log(), "GET", "/api/test/download/42"), 2);

  slots_.clear_backend_session(Backend::Solvarin);
  peer_.clear_log();
  EXPECT_EQ(fetch().error(), AuthError::forbidden());
  EXPECT_TRUE(peer_.log().empty());
}

// The body goes straight to a file beside its final name; whatever stops it leaves nothing behind.
TEST_F(DownloadsFromThePeer, ADownloadThatCannotEndWellLeavesNoFile) {
  const struct {
    const char* name;
    std::string fault;
    std::string text;  // what the page is shown
  } cases[] = {
      {"larger than 1 GiB", R"({"path":"/api/test/download/","times":1,"headers":{"Content-Length":"2147483648"}})",
       "Netzwerk-/TLS-Fehler: Antwort zu groß (mehr als 1 GiB)"},
      {"broken off", R"({"path":"/api/test/download/","times":1,"cut_body":true})", "Netzwerk-/TLS-Fehler: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    peer_.fault(c.fault);
    auto saved = fetch();
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind(), AuthError::Kind::Transport);
    EXPECT_EQ(auth_error_text(saved.error()).rfind(c.text, 0), 0u) << auth_error_text(saved.error());
    EXPECT_TRUE(fs::is_empty(downloads()));
  }
  // A later download of the same document still lands.
  ASSERT_TRUE(fetch());
}

TEST_F(DownloadsFromThePeer, WithoutADownloadsFolderTheReplysOwnErrorsComeFirst) {
  const auto no_home = platform::fixed_environment({});
  peer_.fault(R"({"path":"/api/test/download/","times":1,"status":404})");
  EXPECT_EQ(download_to_downloads(client_, Backend::Solvarin, "/api/test/download/1", "a.pdf", "b.pdf", no_home).error(),
            AuthError::unexpected("HTTP 404 Not Found"));
  EXPECT_EQ(download_to_downloads(client_, Backend::Solvarin, "/api/test/download/1", "a.pdf", "b.pdf", no_home).error(),
            AuthError::unexpected("kein Download-Ordner"));
}

TEST_F(DownloadsFromThePeer, PathValuesStayOneSegment) {
  for (const std::string value : {"..", ".", "../api/session", "a b?c=d#e"}) {
    peer_.clear_log();
    const std::string path = "/api/test/download/" + encode_path_segment(value) + "?fmt=" + encode_query_value(value);
    auto saved = fetch(path);
    ASSERT_TRUE(saved) << value;
    const auto log = peer_.log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].url, path) << value;
    EXPECT_EQ(log[0].content_type, std::nullopt);
  }
  // What a path holds goes out unchanged: no dot segment is squashed on the way.
  peer_.clear_log();
  ASSERT_TRUE(fetch("/api/test/download/x/../y/./z"));
  EXPECT_EQ(peer_.log().at(0).url, "/api/test/download/x/../y/./z");
}

}  // namespace
}  // namespace quorvel::backend
