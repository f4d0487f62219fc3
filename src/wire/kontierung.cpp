/*
 * Instantiates the JSON reader, argument reader and writer of the Kontierung record.
 */
#include "wire/kontierung.hpp"

#include "wire/record_io.hpp"

namespace quorvel::wire {

QUORVEL_WIRE_RECORD(Kontierung);

}  // namespace quorvel::wire
