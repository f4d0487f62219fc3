/*
 * Builds the refusal texts by joining fixed wording with the caller's key, command and reason.
 */
#include "app/dispatch_texts.hpp"

namespace quorvel::app {
namespace {

std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (auto part : parts) text += part;
  return text;
}

}  // namespace

std::string command_not_found_text(std::string_view command) { return joined({"Command ", command, " not found"}); }

// The key comes first here, but the command comes first in missing_key_text and
// bytes_payload_text; all are string views, so swapped arguments would still compile.
std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason) {
  return joined({"invalid args `", key, "` for command `", command, "`: ", reason});
}

std::string missing_key_text(std::string_view command, std::string_view key) {
  return joined({"command ", command, " missing required key ", key});
}

std::string bytes_payload_text(std::string_view command, std::string_view key) {
  return joined({"command ", command, " expected a value for key ", key, " but the IPC call used a bytes payload"});
}

}  // namespace quorvel::app
