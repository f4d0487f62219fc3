#pragma once
// The program's vocabulary: the 28 commands the page can invoke, each with the keys and types of
// its arguments (in the order they are read) and where it runs. This table is the one source of
// that knowledge; the dispatcher reads arguments by it and the registry checks its functions
// against it.

#include <cstddef>
#include <span>
#include <string_view>

namespace quorvel::app {

// How an argument is read from the JSON value under its key.
enum class ArgumentType {
  text,             // a string
  optional_text,    // a string, null, or the key absent (both mean none)
  boolean,          // true or false
  u32,              // an integer from 0 to 4294967295
  i64,              // an integer from -2^63 to 2^63-1
  u64,              // an integer from 0 to 2^64-1
  texts,            // an array of strings
  create_pos_list,  // an array of CreatePosReq records
  kontierung,       // one Kontierung record, object or array form
  bytes,            // an array of integers from 0 to 255
  any,              // any value, passed on unchanged
};

struct ArgumentSpec {
  std::string_view key;
  ArgumentType type;
};

// `inline_call` commands run on the caller's thread inside the dispatcher and must never block;
// `task` commands run on the runtime's pool.
enum class Runs { inline_call, task };

struct CommandSpec {
  std::string_view name;
  Runs runs;
  std::span<const ArgumentSpec> arguments;  // in reading order; the first that fails decides
};

inline constexpr std::size_t command_count = 28;

std::span<const CommandSpec, command_count> command_table();

// The command named exactly `name` (byte for byte, case-sensitive), or nullptr.
const CommandSpec* find_command(std::string_view name);

// Position of a command in the table, for tables indexed alike.
std::size_t command_index(const CommandSpec& command);

}  // namespace quorvel::app
