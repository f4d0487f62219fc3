/*
 * Collects command rows in a vector, checks each one before it is stored and looks rows up by name
 * with a linear scan.
 */
#include "app/command_registry.hpp"

#include <stdexcept>

namespace quorvel::app {

CommandRegistry& CommandRegistry::add(CommandRow row) {
  const std::string name(row.name);
  if (find(row.name) != nullptr) throw std::logic_error("command `" + name + "` registered twice");
  if (!row.function) throw std::logic_error("command `" + name + "` registered without a function");
  for (auto it = row.arguments.begin(); it != row.arguments.end(); ++it) {
    for (auto before = row.arguments.begin(); before != it; ++before) {
      if (before->key == it->key) throw std::logic_error("command `" + name + "` reads `" + it->key + "` twice");
    }
    // Both mismatches throw: a record without a reader, and a plain type that brings one.
    if ((it->type == ArgumentType::record) != (it->read_record != nullptr)) {
      throw std::logic_error("command `" + name + "` has no reader for its record `" + it->key + "`");
    }
  }
  rows_.push_back(std::move(row));
  return *this;
}

CommandRegistry& CommandRegistry::add(std::vector<CommandRow> rows) {
  // When a row throws, the rows ahead of it stay registered.
  for (auto& row : rows) add(std::move(row));
  return *this;
}

const CommandRow* CommandRegistry::find(std::string_view name) const {
  // Exact match only: comparing lengths first rules out most names without touching their bytes.
  for (const auto& row : rows_) {
    // The pointer leads into the vector, so a later add may invalidate it.
    if (row.name.size() == name.size() && row.name == name) return &row;
  }
  return nullptr;
}

}  // namespace quorvel::app
