#include "backend/session_slots.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quorvel::backend {
namespace {

TEST(SessionSlots, StartEmptyAndKeepTheBackEndsApart) {
  SessionSlots slots;
  for (auto backend : {Backend::Orbentis, Backend::Solvarin}) {
    EXPECT_EQ(slots.get_session_cookie(backend), std::nullopt);
    EXPECT_EQ(slots.cached_server_key(backend), std::nullopt);
    EXPECT_FALSE(slots.copy_credentials(backend).has_value());
  }
  slots.clear_backend_session(Backend::Orbentis);  // nothing to clear, nothing reported

  slots.set_session_cookie(Backend::Solvarin, "sid=1");
  slots.cache_server_key(Backend::Solvarin, "S0VZ");
  slots.store_credentials(Backend::Solvarin, {"anna", crypto::SecretBytes::copy_of(std::string_view("geheim"))});
  EXPECT_EQ(slots.get_session_cookie(Backend::Orbentis), std::nullopt);
  EXPECT_EQ(slots.get_session_cookie(Backend::Solvarin), "sid=1");

  auto copy = slots.copy_credentials(Backend::Solvarin);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->username, "anna");
  EXPECT_EQ(copy->password.text(), "geheim");
  copy->password.clear();  // the copy is independent of the slot
  EXPECT_EQ(slots.copy_credentials(Backend::Solvarin)->password.text(), "geheim");
}

TEST(SessionSlots, ClearingASessionKeepsTheServerKey) {
  SessionSlots slots;
  slots.set_session_cookie(Backend::Solvarin, "sid=1");
  slots.cache_server_key(Backend::Solvarin, "S0VZ");
  slots.store_credentials(Backend::Solvarin, {"anna", crypto::SecretBytes::copy_of(std::string_view("geheim"))});
  slots.clear_backend_session(Backend::Solvarin);
  EXPECT_EQ(slots.get_session_cookie(Backend::Solvarin), std::nullopt);
  EXPECT_FALSE(slots.copy_credentials(Backend::Solvarin).has_value());
  EXPECT_EQ(slots.cached_server_key(Backend::Solvarin), "S0VZ");

  slots.clear_server_key(Backend::Solvarin);
  EXPECT_EQ(slots.cached_server_key(Backend::Solvarin), std::nullopt);
}

// A value whose copy fails, as an allocation can while a slot is held.
struct Fragile {
  bool fail_copy = false;
  Fragile() = default;
  explicit Fragile(bool fail) : fail_copy(fail) {}
  Fragile(const Fragile& other) : fail_copy(other.fail_copy) {
    if (fail_copy) throw std::runtime_error("copy failed");
  }
  Fragile(Fragile&&) = default;
  Fragile& operator=(Fragile&&) = default;
};

TEST(SessionSlots, APoisonedSlotNeitherAnswersNorChanges) {
  Slot<Fragile> slot;
  slot.set(Fragile(true));
  EXPECT_THROW(slot.get(), std::runtime_error);
  EXPECT_FALSE(slot.get().has_value());
  slot.set(Fragile(false));
  EXPECT_FALSE(slot.get().has_value());
  slot.clear();
  EXPECT_FALSE(slot.get().has_value());
}

}  // namespace
}  // namespace quorvel::backend
