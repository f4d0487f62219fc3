// libFuzzer target for the document readers: no input may crash, hang or trip a sanitizer, and
// whatever reads must write out and read back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "expenses/records.hpp"
#include "wire/json_writer.hpp"
#include "orders/order_replies.hpp"
#include "wire/service_replies.hpp"
#include "wire/value_reader.hpp"

namespace {

using namespace quorvel::wire;
using quorvel::expenses::OpenResp;
using quorvel::expenses::SubmitResp;
using quorvel::orders::ListResp;
using quorvel::orders::MutResp;

template <class T>
void round_trip(std::string_view document) {
  auto first = read_json<T>(document);
  if (!first) return;
  const std::string written = write_json(*first);
  auto second = read_json<T>(written);
  if (!second || write_json(*second) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view document(reinterpret_cast<const char*>(data), size);
  if (auto value = parse_value(document)) {
    const std::string written = write_value(*value);
    auto again = parse_value(written);
    if (!again || write_value(*again) != written) std::abort();
  }
  round_trip<ListResp>(document);
  round_trip<MutResp>(document);
  round_trip<OpenResp>(document);
  round_trip<SubmitResp>(document);
  round_trip<LoginAntwort>(document);
  round_trip<Gespeichert>(document);
  return 0;
}
