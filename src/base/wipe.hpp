#pragma once
// Overwriting a text that may hold a secret (a password, a key, a request body that carries one)
// before its memory is given back.

#include <string.h>  // explicit_bzero: a write the compiler may not drop

#include <string>

namespace quorvel {

// Zeros every byte the string owns, the spare capacity included, and leaves it empty. Zeroing only
// its size would leave whatever a longer earlier content left behind the end.
inline void wipe_text(std::string& text) noexcept {
  text.resize(text.capacity());  // never grows, so never throws; the spare bytes become ours to write
  explicit_bzero(text.data(), text.size());
  text.clear();
}

}  // namespace quorvel
