#include "expenses/kontierung.hpp"

#include "wire/record_io.hpp"

namespace quorvel::wire {

QUORVEL_WIRE_RECORD(expenses::Kontierung);

}  // namespace quorvel::wire
