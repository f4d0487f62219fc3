#pragma once
// Reading what the page sent as script values of the UI process. (Arguments that are JSON travel
// as JSON text and are read by the wire reader; only a raw byte payload arrives as a value.)

#include <jsc/jsc.h>

#include "base/result.hpp"
#include "wire/call_arguments.hpp"

namespace quorvel::shell {

// A raw byte payload, sent by the page object as an array of byte values.
Result<wire::InvokeArguments> bytes_from_js(JSCValue* value);

}  // namespace quorvel::shell
