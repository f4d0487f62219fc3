#pragma once
// Read access to environment variables, passed in rather than read from the process where the
// result decides a path or a setting, so that tests can say what the environment holds.

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace quorvel::platform {

// The value of a variable, or none when it is not set.
using Environment = std::function<std::optional<std::string>(const char* name)>;

inline std::optional<std::string> process_variable(const char* name) {
  if (const char* value = std::getenv(name)) return std::string(value);
  return std::nullopt;
}

// The environment of this process.
inline Environment process_environment() { return process_variable; }

// A fixed environment, for tests.
inline Environment fixed_environment(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const char* name) -> std::optional<std::string> {
    if (auto it = variables.find(name); it != variables.end()) return it->second;
    return std::nullopt;
  };
}

}  // namespace quorvel::platform
