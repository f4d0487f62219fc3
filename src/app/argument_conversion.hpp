#pragma once
// Converting the JSON value under an argument's key into the argument's type, with the record
// readers' refusal texts ("invalid type: {}, expected {}", "invalid value: {}, expected {}", ...).

#include "app/argument_type.hpp"

namespace quorvel::app {

// The value, or the reason it cannot be read (without the argument's prefix).
Result<ArgumentValue> convert_argument(const wire::Value& value, const ArgumentSpec& spec);

}  // namespace quorvel::app
