#pragma once
// Reading and writing one member value by its type: from the document (through the lexer), from
// an already parsed value (command arguments) and into compact JSON. The record templates of
// record_io.hpp compose these; `type_name` overrides how errors name the type (empty: its own name).

#include <cstdint>
#include <string>
#include <string_view>

#include "wire/lexer.hpp"
#include "wire/value.hpp"

namespace quorvel::wire::detail {

// Whole-document reading, at the value's position (leading whitespace allowed).
bool read_field(Lexer& lx, std::string& out, std::string_view type_name);
bool read_field(Lexer& lx, bool& out, std::string_view type_name);
bool read_field(Lexer& lx, std::uint32_t& out, std::string_view type_name);
bool read_field(Lexer& lx, std::uint64_t& out, std::string_view type_name);
bool read_field(Lexer& lx, std::int64_t& out, std::string_view type_name);
bool read_field(Lexer& lx, double& out, std::string_view type_name);
bool read_field(Lexer& lx, Value& out, std::string_view type_name);

// Reading from a parsed value; on failure `error` holds the reason (without position).
bool field_from(const Value& v, std::string& out, std::string_view type_name, std::string& error);
bool field_from(const Value& v, bool& out, std::string_view type_name, std::string& error);
bool field_from(const Value& v, std::uint8_t& out, std::string_view type_name, std::string& error);
bool field_from(const Value& v, std::uint32_t& out, std::string_view type_name, std::string& error);
bool field_from(const Value& v, std::uint64_t& out, std::string_view type_name, std::string& error);
bool field_from(const Value& v, std::int64_t& out, std::string_view type_name, std::string& error);
bool field_from(const Value& v, double& out, std::string_view type_name, std::string& error);
bool field_from(const Value& v, Value& out, std::string_view type_name, std::string& error);

// Compact writing.
void write_field(std::string& out, const std::string& v);
void write_field(std::string& out, bool v);
void write_field(std::string& out, std::uint32_t v);
void write_field(std::string& out, std::uint64_t v);
void write_field(std::string& out, std::int64_t v);
void write_field(std::string& out, double v);
void write_field(std::string& out, const Value& v);

}  // namespace quorvel::wire::detail
