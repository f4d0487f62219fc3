#pragma once
// How large a reply may grow, by kind of reply: the one place these limits are named.
//
// A body that would grow past its limit ends the exchange with a body error whose text is
// `reply_too_large_text`, whether the server declared its length or simply kept sending: a server
// that streams for ever must not fill the memory (or the disk) of the program.

#include <cstdint>
#include <string>

namespace quorvel::net {

inline constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
inline constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

// A JSON reply or a sealed reply, held in memory whole.
inline constexpr std::uint64_t kJsonReplyLimit = 16 * kMiB;
// One line of a stream of lines, held in memory until its line feed arrives.
inline constexpr std::uint64_t kStreamLineLimit = 16 * kMiB;
// A downloaded document or update package, written to a temporary file as it arrives.
inline constexpr std::uint64_t kFileReplyLimit = 1 * kGiB;

// "Antwort zu groß (mehr als 16 MiB)".
std::string reply_too_large_text(std::uint64_t limit);

}  // namespace quorvel::net
