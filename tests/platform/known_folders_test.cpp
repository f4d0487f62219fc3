#include "platform/known_folders.hpp"

#include <gtest/gtest.h>

namespace quorvel::platform {
namespace {

struct Case {
  std::map<std::string, std::string> env;
  std::optional<std::string> folder;
};

TEST(ConfigFolder, FollowsXdgConfigHomeThenHome) {
  const Case cases[] = {
      {{{"XDG_CONFIG_HOME", "/x/cfg"}, {"HOME", "/home/u"}}, "/x/cfg/Veltrano/Quorvel/config"},
      {{{"HOME", "/home/u"}}, "/home/u/.config/Veltrano/Quorvel/config"},
      {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/u"}}, "/home/u/.config/Veltrano/Quorvel/config"},
      // A relative XDG_CONFIG_HOME is to be ignored, not resolved against the working folder.
      {{{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/home/u"}}, "/home/u/.config/Veltrano/Quorvel/config"},
      {{{"XDG_CONFIG_HOME", "/x/cfg"}}, "/x/cfg/Veltrano/Quorvel/config"},
      {{}, std::nullopt},
      {{{"HOME", ""}}, std::nullopt},
      {{{"HOME", "relative"}}, std::nullopt},
  };
  for (const auto& c : cases) {
    auto folder = config_folder(fixed_environment(c.env));
    if (c.folder) {
      ASSERT_TRUE(folder);
      EXPECT_EQ(folder->string(), *c.folder);
    } else {
      EXPECT_FALSE(folder) << folder->string();
    }
  }
}

}  // namespace
}  // namespace quorvel::platform
