/*
 * Holds each reply as a plain value struct and, further down, describes it to the wire layer
 * through a `Wire` specialisation that pairs every JSON member name with a pointer to its field.
 * The structs contain no logic, and a field added to one but not to its `members` tuple still
 * compiles while taking no part in the mapping. The specialisations stand in `quorvel::wire`
 * because a template has to be specialised in a namespace that encloses it, so the orders
 * namespace is closed first.
 */
#pragma once
// The order service's replies (after the reply envelope is opened) and the directory records
// inside them. The page receives `MutResp` whole and of the three list replies only their list.

#include <optional>
#include <string>
#include <vector>

#include "orders/order_records.hpp"
#include "wire/record.hpp"

namespace quorvel::orders {

// `ok` starts as false, so a default-built reply never reads as a success. Nothing in the type
// ties `error` or `bestellung` to `ok`: test each optional before dereferencing it.
struct MutResp {
  bool ok = false;
  std::optional<std::string> error;
  std::optional<BestellungDto> bestellung;
};

struct ListResp {
  std::vector<BestellungDto> bestellungen;
};

struct AuditEntry {
  std::string actor;
  std::string action;
  std::string details;
  std::string created_at;
};

struct AuditResp {
  std::vector<AuditEntry> eintraege;
};

struct AdUserDto {
  std::string sam_account;
  std::string display_name;
  std::string email;
  std::string department;
};

struct AdUsersResp {
  std::vector<AdUserDto> users;
};

}  // namespace quorvel::orders

namespace quorvel::wire {

template <>
struct Wire<orders::MutResp> {
  using R = orders::MutResp;
  static constexpr std::string_view name = "MutResp";
  // The two `std::optional` fields carry an absence marker and `ok` carries none, so a change of a
  // field's type needs a look at its entry here.
  static constexpr auto members = std::tuple{
      member("ok", &R::ok),
      member("error", &R::error, Absence::optional_defaulted),
      member("bestellung", &R::bestellung, Absence::optional_defaulted),
  };
};

template <>
struct Wire<orders::ListResp> {
  static constexpr std::string_view name = "ListResp";
  static constexpr auto members = std::tuple{member("bestellungen", &orders::ListResp::bestellungen)};
};

template <>
struct Wire<orders::AuditEntry> {
  using R = orders::AuditEntry;
  static constexpr std::string_view name = "AuditEntry";
  static constexpr auto members = std::tuple{member("actor", &R::actor), member("action", &R::action),
                                             member("details", &R::details), member("created_at", &R::created_at)};
};

template <>
struct Wire<orders::AuditResp> {
  static constexpr std::string_view name = "AuditResp";
  static constexpr auto members = std::tuple{member("eintraege", &orders::AuditResp::eintraege)};
};

template <>
struct Wire<orders::AdUserDto> {
  using R = orders::AdUserDto;
  static constexpr std::string_view name = "AdUserDto";
  static constexpr auto members =
      std::tuple{member("sam_account", &R::sam_account), member("display_name", &R::display_name),
                 member("email", &R::email), member("department", &R::department)};
};

template <>
struct Wire<orders::AdUsersResp> {
  static constexpr std::string_view name = "AdUsersResp";
  static constexpr auto members = std::tuple{member("users", &orders::AdUsersResp::users)};
};

}  // namespace quorvel::wire
