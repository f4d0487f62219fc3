#include "net/reply_limits.hpp"

namespace quorvel::net {

std::string reply_too_large_text(std::uint64_t limit) {
  std::string amount;
  if (limit % kGiB == 0) {
    amount = std::to_string(limit / kGiB) + " GiB";
  } else if (limit % kMiB == 0) {
    amount = std::to_string(limit / kMiB) + " MiB";
  } else {
    amount = std::to_string(limit) + " Bytes";
  }
  return "Antwort zu groß (mehr als " + amount + ")";
}

}  // namespace quorvel::net
