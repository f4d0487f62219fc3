// The embedding tool is the one place where a broken page build can be stopped before it ships.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// The map goes from a file name in the page folder to its content; succeeds covers both the exit
// status and the presence of the output file.
struct ToolCase {
  const char* name;
  std::map<std::string, std::string> files;
  bool succeeds;
};

// Runs the tool through the shell, with single quotes because the case folders contain blanks; the
// paths must not contain a single quote themselves. The result is a status from std::system and
// not a plain exit code, so callers compare it with 0 and nothing else.
int run_tool(const fs::path& dist, const fs::path& out) {
  const std::string cmd = std::string("'") + EMBED_TOOL + "' '" + dist.string() + "' '" + out.string() +
                          "' table 2>/dev/null";
  return std::system(cmd.c_str());
}

TEST(EmbedTool, RefusesPageBuildsThatCannotBeServedSafely) {
  const ToolCase cases[] = {
      {"a page with a script file", {{"index.html", "<p>x</p>"}, {"a.js", "1"}}, true},
      {"a page with only an inline script", {{"index.html", "<script>1</script>"}}, true},
      {"no start page", {{"a.js", "1"}}, false},
      // Without any hash the policy's 'unsafe-inline' would let any inline script run.
      {"no script at all", {{"index.html", "<script src=/x.js></script>"}, {"s.css", ""}}, false},
      {"script element never closed", {{"index.html", "<script>1"}, {"a.js", "1"}}, false},
      {"script tag never closed", {{"index.html", "<script type=\"module"}, {"a.js", "1"}}, false},
  };
  for (const auto& c : cases) {
    const fs::path dir = fs::path(testing::TempDir()) / "embed_tool" / c.name;
    // An out.cpp left by an earlier run would otherwise make a refused case look as if it had
    // written output.
    fs::remove_all(dir);
    fs::create_directories(dir / "dist");
    for (const auto& [name, text] : c.files) std::ofstream(dir / "dist" / name) << text;
    const int rc = run_tool(dir / "dist", dir / "out.cpp");
    EXPECT_EQ(rc == 0, c.succeeds) << c.name;
    EXPECT_EQ(fs::exists(dir / "out.cpp"), c.succeeds) << c.name;
  }
}

TEST(EmbedTool, MissingFolderFails) {
  const fs::path dir = fs::path(testing::TempDir()) / "embed_tool_missing";
  fs::remove_all(dir);
  // The dist folder is never created here, and the tool has to report that through its exit
  // status.
  EXPECT_NE(run_tool(dir / "dist", dir / "out.cpp"), 0);
}

}  // namespace
