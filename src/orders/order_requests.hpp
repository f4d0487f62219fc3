/*
 * Defines one aggregate per request body and, in the second half, a `Wire` specialisation for each
 * that lists its JSON names and fields. `CreatePosReq` is the shared building block: creating an
 * order and adding lines to one both embed a vector of it. The structs check nothing, so ranges,
 * empty texts and empty lists are whatever the caller put in. Field order exists twice, in the
 * struct and in its `members` tuple, and the two have to be kept in step.
 */
#pragma once
// The JSON bodies of the order requests, written and then sealed into the request envelope.
// Members are written in the order declared here; each carries the command argument of the same
// meaning (`pos_id` the argument `posId`, `empfaenger_sam` the argument `empfaengerSam`).
// `CreatePosReq` is one new order line, as the page sends it and as the bodies carry it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wire/record.hpp"

namespace quorvel::orders {

struct CreatePosReq {
  std::string artikel;
  // A line built without a quantity asks for one piece; `PositionUpdateReq` starts at 0 instead.
  std::int64_t menge = 1;
  // Prices are text throughout these bodies, so no rounding through a floating-point type happens
  // here.
  std::string einkaufspreis;
};

struct ListReq {
  bool archiviert = false;
};

struct CreateReq {
  // No value and an empty string are different states here, whereas `empfaenger_name` can only be
  // empty. A recipient can therefore be given by name alone.
  std::optional<std::string> empfaenger_sam;
  std::string empfaenger_name;
  std::string lieferant;
  std::vector<CreatePosReq> positionen;
};

struct StatusReq {
  std::int64_t id = 0;
  std::string status;
};

// One body serves both directions: `archiviert` is the state wanted, so true archives the order
// and false brings it back.
struct ArchiveReq {
  std::int64_t id = 0;
  bool archiviert = false;
};

struct EinsendenReq {
  std::int64_t id = 0;
  // The entries carry no `pos_id`, so a price can be matched to an order line only by its place in
  // the vector. Keep the sequence intact when filling it.
  std::vector<std::string> verkaufspreise;
};

struct PositionenAddReq {
  std::int64_t id = 0;
  std::vector<CreatePosReq> positionen;
};

// Every value of the line is present and none is optional, so this cannot express "leave
// unchanged". A field the caller forgets holds 0 or an empty text, which looks the same as a value
// chosen on purpose; fill all six.
struct PositionUpdateReq {
  std::int64_t id = 0;
  std::int64_t pos_id = 0;
  std::string artikel;
  std::int64_t menge = 0;
  std::string einkaufspreis;
  std::string verkaufspreis;
};

struct PositionDeleteReq {
  std::int64_t id = 0;
  std::int64_t pos_id = 0;
};

struct FieldReq {
  std::int64_t id = 0;
  // The member to change is chosen by name at run time. The type accepts any text, so a misspelt
  // name is not caught at compile time.
  std::string field;
  std::string value;
};

struct IdReq {
  std::int64_t id = 0;
};

struct AdUsersReq {
  std::string q;
};

}  // namespace quorvel::orders

namespace quorvel::wire {

template <>
struct Wire<orders::CreatePosReq> {
  using R = orders::CreatePosReq;
  static constexpr std::string_view name = "CreatePosReq";
  // `menge` is the one member here marked `defaulted`, and the struct's initialiser gives it 1;
  // look at both places when changing either.
  static constexpr auto members = std::tuple{
      member("artikel", &R::artikel),
      member("menge", &R::menge, Absence::defaulted),
      member("einkaufspreis", &R::einkaufspreis),
  };
};

template <>
struct Wire<orders::ListReq> {
  static constexpr std::string_view name = "ListReq";
  static constexpr auto members = std::tuple{member("archiviert", &orders::ListReq::archiviert)};
};

template <>
struct Wire<orders::CreateReq> {
  using R = orders::CreateReq;
  static constexpr std::string_view name = "CreateReq";
  // `empfaenger_sam` is marked `optional`, not `optional_defaulted` as the optional fields of
  // `MutResp` are; the two markers are distinct, so don't copy one for the other.
  static constexpr auto members = std::tuple{
      member("empfaenger_sam", &R::empfaenger_sam, Absence::optional),
      member("empfaenger_name", &R::empfaenger_name),
      member("lieferant", &R::lieferant),
      member("positionen", &R::positionen),
  };
};

template <>
struct Wire<orders::StatusReq> {
  static constexpr std::string_view name = "StatusReq";
  static constexpr auto members = std::tuple{member("id", &orders::StatusReq::id), member("status", &orders::StatusReq::status)};
};

template <>
struct Wire<orders::ArchiveReq> {
  static constexpr std::string_view name = "ArchiveReq";
  static constexpr auto members =
      std::tuple{member("id", &orders::ArchiveReq::id), member("archiviert", &orders::ArchiveReq::archiviert)};
};

template <>
struct Wire<orders::EinsendenReq> {
  static constexpr std::string_view name = "EinsendenReq";
  static constexpr auto members =
      std::tuple{member("id", &orders::EinsendenReq::id), member("verkaufspreise", &orders::EinsendenReq::verkaufspreise)};
};

template <>
struct Wire<orders::PositionenAddReq> {
  static constexpr std::string_view name = "PositionenAddReq";
  static constexpr auto members =
      std::tuple{member("id", &orders::PositionenAddReq::id), member("positionen", &orders::PositionenAddReq::positionen)};
};

template <>
struct Wire<orders::PositionUpdateReq> {
  using R = orders::PositionUpdateReq;
  static constexpr std::string_view name = "PositionUpdateReq";
  // Read this row by row, left to right: `id`, `pos_id`, `artikel`, `menge`, `einkaufspreis`,
  // `verkaufspreis`, the same sequence as in the struct.
  static constexpr auto members = std::tuple{
      member("id", &R::id),           member("pos_id", &R::pos_id),
      member("artikel", &R::artikel), member("menge", &R::menge),
      member("einkaufspreis", &R::einkaufspreis), member("verkaufspreis", &R::verkaufspreis),
  };
};

template <>
struct Wire<orders::PositionDeleteReq> {
  static constexpr std::string_view name = "PositionDeleteReq";
  static constexpr auto members =
      std::tuple{member("id", &orders::PositionDeleteReq::id), member("pos_id", &orders::PositionDeleteReq::pos_id)};
};

template <>
struct Wire<orders::FieldReq> {
  static constexpr std::string_view name = "FieldReq";
  static constexpr auto members = std::tuple{member("id", &orders::FieldReq::id), member("field", &orders::FieldReq::field),
                                             member("value", &orders::FieldReq::value)};
};

template <>
struct Wire<orders::IdReq> {
  static constexpr std::string_view name = "IdReq";
  static constexpr auto members = std::tuple{member("id", &orders::IdReq::id)};
};

template <>
struct Wire<orders::AdUsersReq> {
  static constexpr std::string_view name = "AdUsersReq";
  static constexpr auto members = std::tuple{member("q", &orders::AdUsersReq::q)};
};

}  // namespace quorvel::wire
