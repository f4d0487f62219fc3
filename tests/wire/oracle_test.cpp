// Our reader against an independent one: on documents mutated byte by byte from valid ones,
// both must agree on what is JSON; whatever we accept must write and read back unchanged.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>

#include "wire/json_writer.hpp"
#include "wire/value_reader.hpp"

namespace quorvel::wire {
namespace {

// Small exponents only: one mutation must not push a number out of the double range, where the
// other reader gives infinity instead of an error.
const char* const kSeeds[] = {
    R"({"bestellungen":[{"id":7,"artikel":"A\"\\\/\b\f\n\r\t","menge":-3,"preis":12.50,"x":[true,false,null]}]})",
    R"([0,-0,1e5,-2.5E-3,18446744073709551615,-9223372036854775808,"\u00e9\ud83d\ude00",{},[]])",
    R"({"a":{"b":{"c":[1,[2,[3,{"d":"e"}]]]}},"":"","k":"\u0041"})",
    "  [ \"caf\xc3\xa9\" , \"\xe2\x82\xac\" , \"\xf0\x9f\x98\x80\" ]  ",
    R"({"ok":true,"error":null,"bestellung":null})",
};

constexpr char kAlphabet[] = "{}[]\",:0123456789eE.+-\n\t tfnul\\ux\x01\x80\xff\xc3";

TEST(Oracle, AgreesOnWhatIsJsonAndRoundTrips) {
  std::mt19937 rng(20261217);
  int compared = 0;
  int accepted = 0;
  for (const char* seed : kSeeds) {
    const std::string original(seed);
    ASSERT_TRUE(parse_value(original)) << original;
    for (int round = 0; round < 3000; ++round) {
      std::string doc = original;
      const int mutations = 1 + static_cast<int>(rng() % 2);
      for (int m = 0; m < mutations; ++m) {
        const std::size_t at = rng() % (doc.size() + 1);
        const char c = kAlphabet[rng() % (sizeof kAlphabet - 1)];
        switch (rng() % 3) {
          case 0: if (at < doc.size()) doc.erase(at, 1); break;
          case 1: doc.insert(at, 1, c); break;
          default: if (at < doc.size()) doc[at] = c; break;
        }
      }
      auto ours = parse_value(doc);
      const bool theirs = nlohmann::json::accept(doc);
      ASSERT_EQ(static_cast<bool>(ours), theirs) << "document: " << doc << "\nours: " << (ours ? "accepted" : ours.error());
      ++compared;
      if (!ours) continue;
      ++accepted;
      const std::string written = write_value(*ours);
      auto again = parse_value(written);
      ASSERT_TRUE(again) << written;
      EXPECT_EQ(write_value(*again), written);
      EXPECT_TRUE(nlohmann::json::accept(written)) << written;
    }
  }
  EXPECT_EQ(compared, 15000);
  EXPECT_GT(accepted, 1000);  // the mutations must leave enough valid documents to compare
}

}  // namespace
}  // namespace quorvel::wire
