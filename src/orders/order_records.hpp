#pragma once
// A purchase order as the accounting service reports it: the order, its lines and its cost
// allocation lines. Amounts are whole cents; time, status and delivery texts stay as the service
// wrote them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wire/record.hpp"

namespace quorvel::orders {

struct PositionDto {
  std::int64_t id = 0;
  std::string artikel;
  std::int64_t menge = 0;
  std::int64_t einkaufspreis_cents = 0;
  std::optional<std::int64_t> verkaufspreis_cents;
  std::int64_t zeilensumme_einkauf_cents = 0;
};

struct KontierungDto {
  std::string location;
  std::string department;
  std::string produktgruppe;
  std::string hc_prozent;
  std::int64_t anteil_einkauf_cents = 0;
  std::int64_t anteil_verkauf_cents = 0;
};

struct BestellungDto {
  std::int64_t id = 0;
  std::string bestellnummer;
  std::string ersteller_email;
  std::string ersteller_name;
  std::optional<std::string> empfaenger_sam;
  std::string empfaenger_name;
  std::optional<std::string> empfaenger_kontierung;
  std::string lieferant;
  std::optional<std::string> lieferanten_nr;
  std::optional<std::string> tracking;
  std::optional<std::string> tracking_carrier;
  std::optional<std::string> tracking_url;
  bool tracking_live = false;
  std::string status;
  std::optional<std::string> lieferstatus;
  std::optional<std::string> an_finance_gesendet_at;
  bool dokumente_vorhanden = false;
  bool archiviert = false;
  std::optional<std::string> archiviert_at;
  std::string created_at;
  std::string updated_at;
  std::vector<PositionDto> positionen;
  std::int64_t summe_einkauf_cents = 0;
  std::int64_t summe_verkauf_cents = 0;
  std::vector<KontierungDto> kontierungen;
};

}  // namespace quorvel::orders

namespace quorvel::wire {

// Optional members of the order records read as absent also past the end of a short array form.
template <>
struct Wire<orders::PositionDto> {
  using R = orders::PositionDto;
  static constexpr std::string_view name = "PositionDto";
  static constexpr auto members = std::tuple{
      member("id", &R::id),
      member("artikel", &R::artikel),
      member("menge", &R::menge),
      member("einkaufspreis_cents", &R::einkaufspreis_cents),
      member("verkaufspreis_cents", &R::verkaufspreis_cents, Absence::optional_defaulted),
      member("zeilensumme_einkauf_cents", &R::zeilensumme_einkauf_cents),
  };
};

template <>
struct Wire<orders::KontierungDto> {
  using R = orders::KontierungDto;
  static constexpr std::string_view name = "KontierungDto";
  static constexpr auto members = std::tuple{
      member("location", &R::location),
      member("department", &R::department),
      member("produktgruppe", &R::produktgruppe),
      member("hc_prozent", &R::hc_prozent),
      member("anteil_einkauf_cents", &R::anteil_einkauf_cents),
      member("anteil_verkauf_cents", &R::anteil_verkauf_cents),
  };
};

template <>
struct Wire<orders::BestellungDto> {
  using R = orders::BestellungDto;
  static constexpr auto kOpt = Absence::optional_defaulted;
  static constexpr auto kDef = Absence::defaulted;
  static constexpr std::string_view name = "BestellungDto";
  static constexpr auto members = std::tuple{
      member("id", &R::id),
      member("bestellnummer", &R::bestellnummer),
      member("ersteller_email", &R::ersteller_email),
      member("ersteller_name", &R::ersteller_name),
      member("empfaenger_sam", &R::empfaenger_sam, kOpt),
      member("empfaenger_name", &R::empfaenger_name),
      member("empfaenger_kontierung", &R::empfaenger_kontierung, kOpt),
      member("lieferant", &R::lieferant),
      member("lieferanten_nr", &R::lieferanten_nr, kOpt),
      member("tracking", &R::tracking, kOpt),
      member("tracking_carrier", &R::tracking_carrier, kOpt),
      member("tracking_url", &R::tracking_url, kOpt),
      member("tracking_live", &R::tracking_live, kDef),
      member("status", &R::status),
      member("lieferstatus", &R::lieferstatus, kOpt),
      member("an_finance_gesendet_at", &R::an_finance_gesendet_at, kOpt),
      member("dokumente_vorhanden", &R::dokumente_vorhanden, kDef),
      member("archiviert", &R::archiviert, kDef),
      member("archiviert_at", &R::archiviert_at, kOpt),
      member("created_at", &R::created_at),
      member("updated_at", &R::updated_at),
      member("positionen", &R::positionen, kDef),
      member("summe_einkauf_cents", &R::summe_einkauf_cents),
      member("summe_verkauf_cents", &R::summe_verkauf_cents),
      member("kontierungen", &R::kontierungen, kDef),
  };
};

}  // namespace quorvel::wire
