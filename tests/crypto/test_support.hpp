/*
 * Gives the crypto tests their byte strings: conversion between hex, text and byte vectors, and
 * reading of vector files. A vector test gets its lines from vector_lines, splits each with fields
 * and turns the parts into bytes with from_hex. Malformed hex and files that do not open throw, so
 * a broken vector cannot pass for empty data.
 */
#pragma once
// Small helpers shared by the crypto tests.

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::crypto::testing {

using Bytes = std::vector<std::uint8_t>;

// Takes upper and lower case, gives no bytes for empty input, and reads pairs high digit first:
// "4a" becomes 4 * 16 + 10 = 74.
inline Bytes from_hex(std::string_view hex) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::invalid_argument("not hex");
  };
  if (hex.size() % 2 != 0) throw std::invalid_argument("odd hex length");
  Bytes out(hex.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<std::uint8_t>(nibble(hex[2 * i]) << 4 | nibble(hex[2 * i + 1]));
  return out;
}

inline std::string to_hex(const std::uint8_t* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out.push_back(kDigits[data[i] >> 4]);
    out.push_back(kDigits[data[i] & 15]);
  }
  return out;
}
template <class Range>
std::string to_hex(const Range& bytes) {
  return to_hex(std::data(bytes), std::size(bytes));
}

inline Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Bytes first, first+1, ..., last.
inline Bytes byte_run(unsigned first, unsigned last) {
  Bytes out;
  for (unsigned b = first; b <= last; ++b) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

inline std::string read_vector_file(const std::string& name) {
  const std::string path = std::string(QUORVEL_VECTORS_DIR) + "/" + name;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Lines of a vector file, without empty lines and "#" comments.
inline std::vector<std::string> vector_lines(const std::string& name) {
  std::istringstream in(read_vector_file(name));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // Files are read in binary mode, so a line ended by CR LF still carries its CR here; if it
    // stayed, an otherwise empty line would count as data.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

// Splits a line at blanks.
inline std::vector<std::string> fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  // A run of blanks counts as one separator, so an empty field cannot occur.
  for (std::string field; in >> field;) out.push_back(field);
  return out;
}

}  // namespace quorvel::crypto::testing
