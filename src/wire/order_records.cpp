/*
 * Instantiates the JSON reader, argument reader and writer for nine records, so other sources can
 * use them through the declarations alone.
 */
#include "wire/order_records.hpp"

#include "wire/order_replies.hpp"
#include "wire/record_io.hpp"

namespace quorvel::wire {

QUORVEL_WIRE_RECORD(PositionDto);
QUORVEL_WIRE_RECORD(KontierungDto);
QUORVEL_WIRE_RECORD(BestellungDto);
QUORVEL_WIRE_RECORD(MutResp);
QUORVEL_WIRE_RECORD(ListResp);
QUORVEL_WIRE_RECORD(AuditEntry);
QUORVEL_WIRE_RECORD(AuditResp);
QUORVEL_WIRE_RECORD(AdUserDto);
QUORVEL_WIRE_RECORD(AdUsersResp);

}  // namespace quorvel::wire
