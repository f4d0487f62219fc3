#pragma once
// Overwriting a text that may hold a secret (a password, a key, a request body that carries one)
// before its memory is given back.

#include <cstddef>
#include <string>

namespace quorvel {

// Zeros every byte the string owns, the spare capacity included, and leaves it empty. Zeroing only
// its size would leave whatever a longer earlier content left behind the end.
inline void wipe_text(std::string& text) noexcept {
  text.resize(text.capacity());  // never grows, so never throws
  volatile char* p = text.data();
  for (std::size_t i = 0; i < text.size(); ++i) p[i] = 0;
  text.clear();
}

}  // namespace quorvel
