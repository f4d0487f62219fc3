#pragma once
// The monthly expense report on the wire: the requests of the expense commands, the service's
// replies with the month, its receipts and the history, and the upload's reply. The booking of a
// receipt (`Kontierung`) has a header of its own. Amounts are euros.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "expenses/kontierung.hpp"
#include "wire/record.hpp"

namespace quorvel::expenses {

// --- Requests, sealed into the envelope. The history sends the empty object instead.

struct MonatReq {
  std::uint32_t jahr = 0;
  std::string monat;
};

struct KopfReq {
  std::uint32_t jahr = 0;
  std::string monat;
  std::string abteilung;
  std::string position;
};

struct KontierungReq {
  std::uint64_t beleg_id = 0;
  Kontierung kontierung;
};

// --- Replies.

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

struct HistEntry {
  std::uint32_t jahr = 0;
  std::string monat;
  std::string status;
  std::optional<std::string> auslagen_nummer;
  std::uint32_t beleg_count = 0;
  double summe_euro = 0.0;
  std::string updated_at;
};

struct HistResp {
  std::vector<HistEntry> entries;
};

struct SubmitResp {
  std::string status;
  std::optional<std::string> auslagen_nummer;
  std::optional<std::string> empfaenger;
  std::optional<double> summe_euro;
  std::optional<std::uint64_t> beleg_count;
  std::optional<std::string> message;
  std::optional<std::vector<std::string>> offen;
};

// The upload's plain JSON reply. `beleg_id` is required: a reply without it (an error object,
// say) is no upload.
struct UploadResp {
  std::uint64_t beleg_id = 0;
};

}  // namespace quorvel::expenses

namespace quorvel::wire {

template <>
struct Wire<expenses::MonatReq> {
  using R = expenses::MonatReq;
  static constexpr std::string_view name = "MonatReq";
  static constexpr auto members = std::tuple{member("jahr", &R::jahr), member("monat", &R::monat)};
};

template <>
struct Wire<expenses::KopfReq> {
  using R = expenses::KopfReq;
  static constexpr std::string_view name = "KopfReq";
  static constexpr auto members = std::tuple{member("jahr", &R::jahr), member("monat", &R::monat),
                                             member("abteilung", &R::abteilung), member("position", &R::position)};
};

template <>
struct Wire<expenses::KontierungReq> {
  using R = expenses::KontierungReq;
  static constexpr std::string_view name = "KontierungReq";
  static constexpr auto members = std::tuple{member("beleg_id", &R::beleg_id), member("kontierung", &R::kontierung)};
};

template <>
struct Wire<expenses::BelegDto> {
  using R = expenses::BelegDto;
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
struct Wire<expenses::OpenResp> {
  using R = expenses::OpenResp;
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

template <>
struct Wire<expenses::HistEntry> {
  using R = expenses::HistEntry;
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
struct Wire<expenses::HistResp> {
  using R = expenses::HistResp;
  static constexpr std::string_view name = "HistResp";
  static constexpr auto members = std::tuple{member("entries", &R::entries)};
};

// Only `status` is needed; an array form may end after any later member.
template <>
struct Wire<expenses::SubmitResp> {
  using R = expenses::SubmitResp;
  static constexpr std::string_view name = "SubmitResp";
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

template <>
struct Wire<expenses::UploadResp> {
  using R = expenses::UploadResp;
  static constexpr std::string_view name = "UploadResp";
  static constexpr auto members = std::tuple{member("beleg_id", &R::beleg_id)};
};

}  // namespace quorvel::wire
