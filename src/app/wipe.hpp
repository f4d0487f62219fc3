#pragma once
// Overwriting texts that may hold a secret (a password argument, the application key) before their
// memory is given back.

#include <string>

#include "wire/value.hpp"

namespace quorvel::app {

// Zeros every byte the string owns, the spare capacity included, and leaves it empty.
inline void wipe_text(std::string& text) noexcept {
  text.resize(text.capacity());  // never grows, so never throws
  volatile char* p = text.data();
  for (std::size_t i = 0; i < text.size(); ++i) p[i] = 0;
  text.clear();
}

// Wipes every string inside a JSON value, keys excepted.
inline void wipe_texts(wire::Value& value) noexcept {
  if (value.is_string()) {
    wipe_text(value.as_string());
  } else if (value.is_array()) {
    for (auto& element : value.as_array()) wipe_texts(element);
  } else if (value.is_object()) {
    for (auto& [key, member] : value.as_object()) wipe_texts(member);
  }
}

}  // namespace quorvel::app
