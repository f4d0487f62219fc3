#include "app/argument_conversion.hpp"

#include <stdexcept>

namespace quorvel::app {

Result<ArgumentValue> convert_argument(const wire::Value&, ArgumentType) {
  throw std::logic_error("argument conversion is not available yet");
}

}  // namespace quorvel::app
