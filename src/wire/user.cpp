/*
 * Applies the record macro to the signed-in user declared in the header.
 */
#include "wire/user.hpp"

#include "wire/record_io.hpp"

namespace quorvel::wire {

QUORVEL_WIRE_RECORD(User);

}  // namespace quorvel::wire
