#include <gtest/gtest.h>

#include "shell/shell.hpp"

namespace quorvel::shell {
namespace {

TEST(PreferredLanguages, FollowTheDesktopLocale) {
  const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
      {{"de_AT.UTF-8", "de_AT", "de.UTF-8", "de", "C"}, {"de-AT", "de"}},
      {{"ro_RO.UTF-8@euro", "ro_RO@euro", "ro_RO", "ro", "C"}, {"ro-RO", "ro"}},
      {{"en_US.utf8", "en_US", "en", "C"}, {"en-US", "en"}},
      {{"C"}, {}},
      {{"POSIX", "C.UTF-8", "C"}, {}},
      {{}, {}},
  };
  for (const auto& [names, languages] : cases) EXPECT_EQ(languages_from_locale(names), languages) << names.front();
}

}  // namespace
}  // namespace quorvel::shell
