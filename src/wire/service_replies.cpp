/*
 * Applies the record macro to each reply and stored record whose member table the header declares.
 */
#include "wire/service_replies.hpp"

#include "wire/record_io.hpp"

namespace quorvel::wire {

QUORVEL_WIRE_RECORD(PubkeyWrap);
QUORVEL_WIRE_RECORD(SessionInfo);
QUORVEL_WIRE_RECORD(EncResponse);
QUORVEL_WIRE_RECORD(Gespeichert);
QUORVEL_WIRE_RECORD(LoginAntwort);

}  // namespace quorvel::wire
