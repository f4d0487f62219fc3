#include "backend/session_slots.hpp"

namespace quorvel::backend {

SessionSlots& session_slots() {
  static SessionSlots slots;
  return slots;
}

}  // namespace quorvel::backend
