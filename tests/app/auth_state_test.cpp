/*
 * Checks that AuthState holds a session as one piece that is stored, read and taken whole. The
 * tests build sessions with session_of, read them back through seen, which reduces the current
 * user to a comparable name and group list, and empty the state with take. The last test reads
 * while a second thread keeps storing.
 */
#include "app/auth_state.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace quorvel::app {
namespace {

// The user as the page would see it, comparable.
using Seen = std::optional<std::pair<std::string, std::vector<std::string>>>;
Seen seen(const AuthState& state) {
  auto user = state.current_user();
  if (!user) return std::nullopt;
  return std::pair{user->username, user->groups};
}

using Groups = std::vector<std::string>;

AuthSession session_of(std::string user, std::vector<std::string> groups, std::uint64_t expires = 4102444800) {
  return AuthSession{std::move(user), std::move(groups), "device-1", expires};
}

TEST(AuthState, FollowsStoreReplaceAndTake) {
  AuthState state;
  EXPECT_EQ(seen(state), std::nullopt);

  state.store(session_of("anna", {"staff", "admins"}));
  EXPECT_EQ(seen(state), Seen(std::pair{"anna", Groups{"staff", "admins"}}));

  // A second sign-in replaces the first whole, groups included.
  state.store(session_of("bert", {}));
  EXPECT_EQ(seen(state), Seen(std::pair{"bert", Groups{}}));

  auto taken = state.take();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->user, "bert");
  EXPECT_EQ(taken->device_id, "device-1");
  EXPECT_EQ(seen(state), std::nullopt);
  // The first take emptied the state, so a second one has nothing to hand out.
  EXPECT_FALSE(state.take());
}

TEST(AuthState, ReportsAnExpiredSessionLikeAnyOther) {
  AuthState state;
  // The expiry of 1 replaces the helper's default. current_user still reports the user, so callers
  // cannot read its result as proof of an unexpired session.
  state.store(session_of("anna", {"staff"}, 1));
  EXPECT_EQ(seen(state), Seen(std::pair{"anna", Groups{"staff"}}));
}

TEST(AuthState, ReadersSeeOnlyWholeSessions) {
  AuthState state;
  std::atomic<bool> stop = false;
  std::thread writer([&] {
    for (int i = 0; !stop; ++i) {
      if (i % 2 == 0) {
        state.store(session_of("anna", {"a1", "a2"}));
      } else {
        state.store(session_of("bert", {"b1"}));
      }
    }
  });
  for (int i = 0; i < 20000; ++i) {
    auto user = state.current_user();
    // The writer may not have stored anything yet.
    if (!user) continue;
    if (user->username == "anna") {
      ASSERT_EQ(user->groups, (std::vector<std::string>{"a1", "a2"}));
    } else {
      ASSERT_EQ(user->groups, (std::vector<std::string>{"b1"}));
    }
  }
  stop = true;
  writer.join();
}

}  // namespace
}  // namespace quorvel::app
