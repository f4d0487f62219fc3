/*
 * Pins down the command table and the lookup by name. One test walks the rows for repeated names,
 * repeated argument keys, name lengths and the set of inline commands; the other checks that
 * lookup, row address and index agree, and that near misses find nothing.
 */
#include "app/command_table.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quorvel::app {
namespace {

TEST(CommandTable, NamesAreUniqueAndOnlyTwoRunInline) {
  std::set<std::string_view> names;
  std::set<std::string_view> inline_names;
  for (const auto& command : command_table()) {
    EXPECT_TRUE(names.insert(command.name).second) << command.name;
    EXPECT_GE(command.name.size(), 5u) << command.name;
    EXPECT_LE(command.name.size(), 29u) << command.name;
    if (command.runs == Runs::inline_call) inline_names.insert(command.name);
    std::set<std::string_view> keys;
    for (const auto& argument : command.arguments) {
      EXPECT_TRUE(keys.insert(argument.key).second) << command.name << " repeats " << argument.key;
    }
  }
  // Adding or removing a command means changing this count as well.
  EXPECT_EQ(names.size(), 28u);
  EXPECT_EQ(inline_names, (std::set<std::string_view>{"current_user", "start_netz_stream"}));
}

TEST(CommandTable, FindsEveryNameAndNothingButExactNames) {
  for (const auto& command : command_table()) {
    const CommandSpec* found = find_command(command.name);
    ASSERT_NE(found, nullptr) << command.name;
    // Compared by address, because the lookup has to return the table's own row, not an equal
    // copy.
    EXPECT_EQ(found, &command);
    EXPECT_EQ(&command_table()[command_index(*found)], found);
  }
  // Held as std::string so that the entry of length 6 keeps the NUL behind login.
  const std::string near_misses[] = {
      "",
      "current_user ",
      " current_user",
      "Current_user",
      "CURRENT_USER",
      "current_use",
      "current",
      "bestellungen_",
      "auslagen",
      "login\n",
      std::string("login\0", 6),
      "plugin:event|listen",
      "bestellungen_tracking_refreshX",
  };
  for (const auto& name : near_misses) EXPECT_EQ(find_command(name), nullptr) << '"' << name << '"';
}

}  // namespace
}  // namespace quorvel::app
