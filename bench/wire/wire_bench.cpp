// Reading the order list reply (500 orders) and writing the page's answer back, in bytes per
// second of reply text, beside nlohmann-json's parse and dump of the same bytes.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

#include "orders/order_replies.hpp"
#include "wire/value_reader.hpp"
#include "wire/json_writer.hpp"

namespace {

using namespace quorvel::wire;
using quorvel::orders::BestellungDto;
using quorvel::orders::ListResp;

// The orders depend on the index alone, so the text is the same from run to run. Some texts hold
// two-byte UTF-8 letters and quotes that JSON must escape, so reading and writing are not timed on
// plain ASCII alone.
std::string list_reply(int orders) {
  ListResp reply;
  for (int i = 0; i < orders; ++i) {
    BestellungDto o;
    o.id = 100000 + i;
    o.bestellnummer = "B-2026-" + std::to_string(i);
    o.ersteller_email = "anna.berger@veltrano.example";
    o.ersteller_name = "Anna Berger";
    o.empfaenger_sam = "m.mueller";
    o.empfaenger_name = "Martin M\xc3\xbcller";
    o.lieferant = "B\xc3\xbcrobedarf \"Nord\" GmbH";
    // Orders 0, 3, 6 and so on up to 498 carry a number, 167 of 500; the others hold nullopt, so
    // both states of the optional member are measured.
    o.tracking = i % 3 == 0 ? std::optional<std::string>("1Z999AA10123456784") : std::nullopt;
    o.tracking_live = i % 2 == 0;
    o.status = "bestellt";
    o.created_at = "2026-12-01T08:15:00Z";
    o.updated_at = "2026-12-02T16:40:12Z";
    for (int p = 0; p < 3; ++p) {
      o.positionen.push_back({p + 1, "Monitor 27\" Typ " + std::to_string(p), 2, 18999, 23999, 37998});
    }
    // The totals agree with the three positions above: 3 * 2 * 18999 = 113994 and 3 * 2 * 23999 =
    // 143994.
    o.summe_einkauf_cents = 113994;
    o.summe_verkauf_cents = 143994;
    o.kontierungen.push_back({"Berlin", "IT", "Hardware", "100", 113994, 143994});
    reply.bestellungen.push_back(std::move(o));
  }
  return write_json(reply);
}

// Built on the first call and kept. The benchmarks call this ahead of their timed loops, so
// building the text stays out of the measured time.
const std::string& reply_text() {
  static const std::string text = list_reply(500);
  return text;
}

void ReadListResp(benchmark::State& state) {
  const std::string& text = reply_text();
  for (auto _ : state) {
    auto r = read_json<ListResp>(text);
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The records are read once before the loop, so only the writing is timed.
void WriteOrderList(benchmark::State& state) {
  const auto reply = read_json<ListResp>(reply_text());
  std::string out;
  for (auto _ : state) {
    // Emptying the string instead of making a new one lets later passes reuse its buffer, so its
    // growth is not timed again and again.
    out.clear();
    append_json(out, reply->bestellungen);
    benchmark::DoNotOptimize(out.data());
  }
  // The rate counts the array as the last pass wrote it, not the reply text that the other
  // benchmarks count.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}

void ReadAndWriteListResp(benchmark::State& state) {
  const std::string& text = reply_text();
  for (auto _ : state) {
    auto r = read_json<ListResp>(text);
    std::string out = write_json(r->bestellungen);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void ParseFreeValue(benchmark::State& state) {
  const std::string& text = reply_text();
  for (auto _ : state) {
    auto r = parse_value(text);
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void NlohmannParseAndDump(benchmark::State& state) {
  const std::string& text = reply_text();
  for (auto _ : state) {
    auto j = nlohmann::json::parse(text);
    // Dumps just the list, as ReadAndWriteListResp does, so the two results can be compared.
    std::string out = j["bestellungen"].dump();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(ReadListResp);
BENCHMARK(WriteOrderList);
BENCHMARK(ReadAndWriteListResp);
BENCHMARK(ParseFreeValue);
BENCHMARK(NlohmannParseAndDump);
