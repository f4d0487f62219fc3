/*
 * Applies the record macro to the log-in body declared in the header.
 */
#include "wire/request_bodies.hpp"

#include "wire/record_io.hpp"

namespace quorvel::wire {

QUORVEL_WIRE_RECORD(LoginReq);

}  // namespace quorvel::wire
