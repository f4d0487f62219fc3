#pragma once
// The booking of one expense receipt (`Kontierung`). It is a record of the expense replies and
// also a command argument of its own, which the argument readers of this folder read; so it lives
// here, beside them, while the other expense records live with the expenses area.

#include <string>

#include "wire/record.hpp"

namespace quorvel::wire {

// Amounts are euros.
struct Kontierung {
  std::string belegdatum;
  std::string lieferant;
  std::string bezeichnung;
  double betrag_brutto = 0.0;
  double sonstiges = 0.0;
};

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

}  // namespace quorvel::wire
