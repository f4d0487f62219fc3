/*
 * Defines plain structs for the open report, its receipts, the history and the answer to a
 * submission, each paired with a Wire specialisation that ties JSON keys to members. The order of
 * such a table matters as well as its keys, because a record may also come as an array. OpenResp
 * holds a list of BelegDto, each with a Kontierung, and HistResp holds a list of HistEntry. A
 * change to a struct needs the same change in its table.
 */
#pragma once
// The monthly expense report as the accounting service sends it, and the booking of a receipt
// (`Kontierung`), which the page also sends as a command argument. Amounts are euros.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wire/record.hpp"

namespace quorvel::wire {

// The amounts start at zero so that a default-built record holds no indeterminate numbers. That is
// no default for reading: the table marks none of these members as optional.
struct Kontierung {
  std::string belegdatum;
  std::string lieferant;
  std::string bezeichnung;
  double betrag_brutto = 0.0;
  double sonstiges = 0.0;
};

struct BelegDto {
  std::uint64_t id = 0;
  std::string beleg_ref;
  std::string filename;
  std::string content_type;
  Kontierung kontierung;
  bool kontiert = false;
};

struct OpenResp {
  std::optional<std::uint64_t> draft_id;
  bool locked = false;
  std::optional<std::string> auslagen_nummer;
  std::vector<BelegDto> belege;
  double summe_euro = 0.0;
  std::string empfaenger;
  std::string abteilung;
  std::string position;
};

// The year is a number but the month is text, so code that sorts or compares entries cannot treat
// the two alike.
struct HistEntry {
  std::uint32_t jahr = 0;
  std::string monat;
  std::string status;
  std::optional<std::string> auslagen_nummer;
  std::uint32_t beleg_count = 0;
  double summe_euro = 0.0;
  std::string updated_at;
};

// Keeps the JSON an object with the single key entries, where a bare vector would be a list.
struct HistResp {
  std::vector<HistEntry> entries;
};

// An optional without a value is distinct from a present zero or empty list: a missing summe_euro
// is not 0.0, and a missing offen is not [].
struct SubmitResp {
  std::string status;
  std::optional<std::string> auslagen_nummer;
  std::optional<std::string> empfaenger;
  std::optional<double> summe_euro;
  std::optional<std::uint64_t> beleg_count;
  std::optional<std::string> message;
  std::optional<std::vector<std::string>> offen;
};

// Pairs each JSON key with a member pointer. In the array form the position decides, so inserting
// or reordering entries changes which element fills which member.
template <>
struct Wire<Kontierung> {
  using R = Kontierung;
  static constexpr std::string_view name = "Kontierung";
  static constexpr auto members = std::tuple{
      member("belegdatum", &R::belegdatum),       member("lieferant", &R::lieferant),
      member("bezeichnung", &R::bezeichnung),     member("betrag_brutto", &R::betrag_brutto),
      member("sonstiges", &R::sonstiges),
  };
};

// The kontierung entry is a record in its own right and is read by the table above.
template <>
struct Wire<BelegDto> {
  using R = BelegDto;
  static constexpr std::string_view name = "BelegDto";
  static constexpr auto members = std::tuple{
      member("id", &R::id),
      member("beleg_ref", &R::beleg_ref),
      member("filename", &R::filename),
      member("content_type", &R::content_type),
      member("kontierung", &R::kontierung),
      member("kontiert", &R::kontiert),
  };
};

// Its optional members are optional in the object form only: the array form must hold them.
template <>
struct Wire<OpenResp> {
  using R = OpenResp;
  static constexpr std::string_view name = "OpenResp";
  static constexpr auto members = std::tuple{
      member("draft_id", &R::draft_id, Absence::optional),
      member("locked", &R::locked),
      member("auslagen_nummer", &R::auslagen_nummer, Absence::optional),
      member("belege", &R::belege),
      member("summe_euro", &R::summe_euro),
      member("empfaenger", &R::empfaenger),
      member("abteilung", &R::abteilung),
      member("position", &R::position),
  };
};

// An object may leave out auslagen_nummer, but as with OpenResp an array must hold it, since the
// members after it are found by position.
template <>
struct Wire<HistEntry> {
  using R = HistEntry;
  static constexpr std::string_view name = "HistEntry";
  static constexpr auto members = std::tuple{
      member("jahr", &R::jahr),
      member("monat", &R::monat),
      member("status", &R::status),
      member("auslagen_nummer", &R::auslagen_nummer, Absence::optional),
      member("beleg_count", &R::beleg_count),
      member("summe_euro", &R::summe_euro),
      member("updated_at", &R::updated_at),
  };
};

template <>
struct Wire<HistResp> {
  using R = HistResp;
  static constexpr std::string_view name = "HistResp";
  static constexpr auto members = std::tuple{member("entries", &R::entries)};
};

// Only `status` is needed; an array form may end after any later member.
template <>
struct Wire<SubmitResp> {
  using R = SubmitResp;
  static constexpr std::string_view name = "SubmitResp";
  // The extra argument of beleg_count replaces its type name in errors, which then say "expected
  // usize" although the member is a 64-bit unsigned integer.
  static constexpr auto members = std::tuple{
      member("status", &R::status),
      member("auslagen_nummer", &R::auslagen_nummer, Absence::optional_defaulted),
      member("empfaenger", &R::empfaenger, Absence::optional_defaulted),
      member("summe_euro", &R::summe_euro, Absence::optional_defaulted),
      member("beleg_count", &R::beleg_count, Absence::optional_defaulted, "usize"),
      member("message", &R::message, Absence::optional_defaulted),
      member("offen", &R::offen, Absence::optional_defaulted),
  };
};

}  // namespace quorvel::wire
