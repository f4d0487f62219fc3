#pragma once
// The texts with which a call is refused before any command runs.

#include <string>
#include <string_view>

namespace quorvel::app {

// A name that is none of the commands; the front end answers with it.
std::string command_not_found_text(std::string_view command);

// An argument that cannot be read: its key, the command and why.
std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason);

// Reasons for `invalid_args_text`.
std::string missing_key_text(std::string_view command, std::string_view key);
std::string bytes_payload_text(std::string_view command, std::string_view key);

}  // namespace quorvel::app
