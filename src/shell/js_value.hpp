#pragma once
// Reading what the page sent: a script value of the UI process turned into command arguments.

#include <jsc/jsc.h>

#include "app/invocation.hpp"
#include "base/result.hpp"

namespace quorvel::shell {

// A typed array or array buffer becomes the raw byte payload; anything else becomes a free JSON
// value read the way JSON.stringify would write it (undefined members left out, undefined array
// elements, functions and non-finite numbers as null). Integral numbers become integers.
// Fails only for values nested deeper than any command argument (and for cycles).
Result<app::InvokeArguments> arguments_from_js(JSCValue* value);

// A raw byte payload, sent by the page object as an array of byte values.
Result<app::InvokeArguments> bytes_from_js(JSCValue* value);

}  // namespace quorvel::shell
