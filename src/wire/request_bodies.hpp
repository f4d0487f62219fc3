#pragma once
// The JSON bodies of the accounting service's requests (written, then sealed into the request
// envelope) and `CreatePosReq`, one new order line as the page sends it and as the bodies carry it.
// Members are written in the order declared here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wire/record.hpp"

namespace quorvel::wire {

struct CreatePosReq {
  std::string artikel;
  std::int64_t menge = 1;
  std::string einkaufspreis;
};

struct ListReq {
  bool archiviert = false;
};

struct CreateReq {
  std::optional<std::string> empfaenger_sam;
  std::string empfaenger_name;
  std::string lieferant;
  std::vector<CreatePosReq> positionen;
};

struct StatusReq {
  std::int64_t id = 0;
  std::string status;
};

struct ArchiveReq {
  std::int64_t id = 0;
  bool archiviert = false;
};

struct EinsendenReq {
  std::int64_t id = 0;
  std::vector<std::string> verkaufspreise;
};

struct PositionenAddReq {
  std::int64_t id = 0;
  std::vector<CreatePosReq> positionen;
};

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
  std::string field;
  std::string value;
};

struct IdReq {
  std::int64_t id = 0;
};

struct AdUsersReq {
  std::string q;
};

struct LoginReq {
  std::string username;
  std::string password;
};

template <>
struct Wire<CreatePosReq> {
  using R = CreatePosReq;
  static constexpr std::string_view name = "CreatePosReq";
  static constexpr auto members = std::tuple{
      member("artikel", &R::artikel),
      member("menge", &R::menge, Absence::defaulted),
      member("einkaufspreis", &R::einkaufspreis),
  };
};

template <>
struct Wire<ListReq> {
  static constexpr std::string_view name = "ListReq";
  static constexpr auto members = std::tuple{member("archiviert", &ListReq::archiviert)};
};

template <>
struct Wire<CreateReq> {
  using R = CreateReq;
  static constexpr std::string_view name = "CreateReq";
  static constexpr auto members = std::tuple{
      member("empfaenger_sam", &R::empfaenger_sam, Absence::optional),
      member("empfaenger_name", &R::empfaenger_name),
      member("lieferant", &R::lieferant),
      member("positionen", &R::positionen),
  };
};

template <>
struct Wire<StatusReq> {
  static constexpr std::string_view name = "StatusReq";
  static constexpr auto members = std::tuple{member("id", &StatusReq::id), member("status", &StatusReq::status)};
};

template <>
struct Wire<ArchiveReq> {
  static constexpr std::string_view name = "ArchiveReq";
  static constexpr auto members =
      std::tuple{member("id", &ArchiveReq::id), member("archiviert", &ArchiveReq::archiviert)};
};

template <>
struct Wire<EinsendenReq> {
  static constexpr std::string_view name = "EinsendenReq";
  static constexpr auto members =
      std::tuple{member("id", &EinsendenReq::id), member("verkaufspreise", &EinsendenReq::verkaufspreise)};
};

template <>
struct Wire<PositionenAddReq> {
  static constexpr std::string_view name = "PositionenAddReq";
  static constexpr auto members =
      std::tuple{member("id", &PositionenAddReq::id), member("positionen", &PositionenAddReq::positionen)};
};

template <>
struct Wire<PositionUpdateReq> {
  using R = PositionUpdateReq;
  static constexpr std::string_view name = "PositionUpdateReq";
  static constexpr auto members = std::tuple{
      member("id", &R::id),           member("pos_id", &R::pos_id),
      member("artikel", &R::artikel), member("menge", &R::menge),
      member("einkaufspreis", &R::einkaufspreis), member("verkaufspreis", &R::verkaufspreis),
  };
};

template <>
struct Wire<PositionDeleteReq> {
  static constexpr std::string_view name = "PositionDeleteReq";
  static constexpr auto members =
      std::tuple{member("id", &PositionDeleteReq::id), member("pos_id", &PositionDeleteReq::pos_id)};
};

template <>
struct Wire<FieldReq> {
  static constexpr std::string_view name = "FieldReq";
  static constexpr auto members = std::tuple{member("id", &FieldReq::id), member("field", &FieldReq::field),
                                             member("value", &FieldReq::value)};
};

template <>
struct Wire<IdReq> {
  static constexpr std::string_view name = "IdReq";
  static constexpr auto members = std::tuple{member("id", &IdReq::id)};
};

template <>
struct Wire<AdUsersReq> {
  static constexpr std::string_view name = "AdUsersReq";
  static constexpr auto members = std::tuple{member("q", &AdUsersReq::q)};
};

template <>
struct Wire<LoginReq> {
  static constexpr std::string_view name = "LoginReq";
  static constexpr auto members =
      std::tuple{member("username", &LoginReq::username), member("password", &LoginReq::password)};
};

}  // namespace quorvel::wire
