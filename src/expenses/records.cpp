#include "expenses/records.hpp"

#include "wire/record_io.hpp"

namespace quorvel::wire {

QUORVEL_WIRE_RECORD(expenses::MonatReq);
QUORVEL_WIRE_RECORD(expenses::KopfReq);
QUORVEL_WIRE_RECORD(expenses::KontierungReq);
QUORVEL_WIRE_RECORD(expenses::BelegDto);
QUORVEL_WIRE_RECORD(expenses::OpenResp);
QUORVEL_WIRE_RECORD(expenses::HistEntry);
QUORVEL_WIRE_RECORD(expenses::HistResp);
QUORVEL_WIRE_RECORD(expenses::SubmitResp);
QUORVEL_WIRE_RECORD(expenses::UploadResp);

}  // namespace quorvel::wire
