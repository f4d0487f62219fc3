#pragma once
// The booking of one expense receipt (`Kontierung`): a record of the expense replies and also a
// command argument of its own.

#include <string>

#include "wire/record.hpp"

namespace quorvel::expenses {

// Amounts are euros.
struct Kontierung {
  std::string belegdatum;
  std::string lieferant;
  std::string bezeichnung;
  double betrag_brutto = 0.0;
  double sonstiges = 0.0;
};

}  // namespace quorvel::expenses

namespace quorvel::wire {

template <>
struct Wire<expenses::Kontierung> {
  using R = expenses::Kontierung;
  static constexpr std::string_view name = "Kontierung";
  static constexpr auto members = std::tuple{
      member("belegdatum", &R::belegdatum),       member("lieferant", &R::lieferant),
      member("bezeichnung", &R::bezeichnung),     member("betrag_brutto", &R::betrag_brutto),
      member("sonstiges", &R::sonstiges),
  };
};

}  // namespace quorvel::wire
