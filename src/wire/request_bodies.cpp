#include "wire/request_bodies.hpp"

#include "wire/record_io.hpp"

namespace quorvel::wire {

QUORVEL_WIRE_RECORD(CreatePosReq);
QUORVEL_WIRE_RECORD(ListReq);
QUORVEL_WIRE_RECORD(CreateReq);
QUORVEL_WIRE_RECORD(StatusReq);
QUORVEL_WIRE_RECORD(ArchiveReq);
QUORVEL_WIRE_RECORD(EinsendenReq);
QUORVEL_WIRE_RECORD(PositionenAddReq);
QUORVEL_WIRE_RECORD(PositionUpdateReq);
QUORVEL_WIRE_RECORD(PositionDeleteReq);
QUORVEL_WIRE_RECORD(FieldReq);
QUORVEL_WIRE_RECORD(IdReq);
QUORVEL_WIRE_RECORD(AdUsersReq);
QUORVEL_WIRE_RECORD(LoginReq);

}  // namespace quorvel::wire
