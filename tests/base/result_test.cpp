#include "base/result.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quorvel {
namespace {

Result<int> halve(int n) {
  if (n % 2 != 0) return Err{std::string("odd")};
  return n / 2;
}

TEST(Result, CarriesEitherValueOrError) {
  auto good = halve(8);
  ASSERT_TRUE(good);
  EXPECT_EQ(*good, 4);

  auto bad = halve(3);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "odd");
}

TEST(Result, SameTypeForValueAndErrorStaysApart) {
  Result<std::string> value = std::string("fine");
  Result<std::string> error = Err{std::string("broken")};
  EXPECT_TRUE(value.ok());
  EXPECT_FALSE(error.ok());
  EXPECT_EQ(error.error(), "broken");
}

TEST(Result, MovesOutMoveOnlyValues) {
  Result<std::unique_ptr<int>> r = std::make_unique<int>(7);
  std::unique_ptr<int> taken = std::move(r).value();
  EXPECT_EQ(*taken, 7);
}

TEST(Status, DefaultIsSuccess) {
  Status ok;
  Status failed = Err{"no"};
  EXPECT_TRUE(ok);
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.error(), "no");
}

// An error type without a default constructor (such as one built only by named factories).
struct NamedError {
  explicit NamedError(int c) : code(c) {}
  int code;
};

TEST(Status, ErrorNeedNotBeDefaultConstructible) {
  Result<void, NamedError> ok;
  Result<void, NamedError> failed = Err{NamedError(3)};
  EXPECT_TRUE(ok);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().code, 3);
}

}  // namespace
}  // namespace quorvel
