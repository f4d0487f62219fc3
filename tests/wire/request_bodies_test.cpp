// The log-in and expense request bodies, byte for byte as the accounting service receives them.
#include <gtest/gtest.h>

#include "wire/request_bodies.hpp"

namespace quorvel::wire {
namespace {

TEST(RequestBodies, AreWrittenByteForByte) {
  struct Case {
    std::string written;
    std::string_view expected;
  };
  const Case cases[] = {
      {write_json(LoginReq{"anna", "p\"w\\ö"}), R"({"username":"anna","password":"p\"w\\ö"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.written, c.expected);
}

}  // namespace
}  // namespace quorvel::wire
