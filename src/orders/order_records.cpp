#include "orders/order_records.hpp"

#include "orders/order_replies.hpp"
#include "orders/order_requests.hpp"
#include "wire/record_io.hpp"

namespace quorvel::wire {

QUORVEL_WIRE_RECORD(orders::PositionDto);
QUORVEL_WIRE_RECORD(orders::KontierungDto);
QUORVEL_WIRE_RECORD(orders::BestellungDto);
QUORVEL_WIRE_RECORD(orders::MutResp);
QUORVEL_WIRE_RECORD(orders::ListResp);
QUORVEL_WIRE_RECORD(orders::AuditEntry);
QUORVEL_WIRE_RECORD(orders::AuditResp);
QUORVEL_WIRE_RECORD(orders::AdUserDto);
QUORVEL_WIRE_RECORD(orders::AdUsersResp);
QUORVEL_WIRE_RECORD(orders::CreatePosReq);
// The order lines of bestellungen_create and bestellungen_positionen_add, read as one argument.
template Result<std::vector<orders::CreatePosReq>> read_argument<std::vector<orders::CreatePosReq>>(const Value&);
QUORVEL_WIRE_RECORD(orders::ListReq);
QUORVEL_WIRE_RECORD(orders::CreateReq);
QUORVEL_WIRE_RECORD(orders::StatusReq);
QUORVEL_WIRE_RECORD(orders::ArchiveReq);
QUORVEL_WIRE_RECORD(orders::EinsendenReq);
QUORVEL_WIRE_RECORD(orders::PositionenAddReq);
QUORVEL_WIRE_RECORD(orders::PositionUpdateReq);
QUORVEL_WIRE_RECORD(orders::PositionDeleteReq);
QUORVEL_WIRE_RECORD(orders::FieldReq);
QUORVEL_WIRE_RECORD(orders::IdReq);
QUORVEL_WIRE_RECORD(orders::AdUsersReq);

}  // namespace quorvel::wire
