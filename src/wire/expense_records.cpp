/*
 * Applies QUORVEL_WIRE_RECORD once to each record type of the header, nested types before the
 * types that hold them.
 */
#include "wire/expense_records.hpp"

#include "wire/record_io.hpp"

namespace quorvel::wire {

QUORVEL_WIRE_RECORD(Kontierung);
QUORVEL_WIRE_RECORD(BelegDto);
QUORVEL_WIRE_RECORD(OpenResp);
QUORVEL_WIRE_RECORD(HistEntry);
QUORVEL_WIRE_RECORD(HistResp);
QUORVEL_WIRE_RECORD(SubmitResp);

}  // namespace quorvel::wire
