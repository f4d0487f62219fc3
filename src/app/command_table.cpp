/*
 * Holds the commands as constant data: small arrays of argument keys and types, and a table whose
 * rows refer to these arrays by span. find_command scans the table and returns a pointer to a row,
 * and command_index turns such a pointer into the row's position. The data is static, so spans and
 * pointers stay valid for the life of the program.
 */
#include "app/command_table.hpp"

#include <array>

namespace quorvel::app {
namespace {

using T = ArgumentType;

// Arguments of each command, in the order they are read.
constexpr ArgumentSpec login_args[] = {{"username", T::text}, {"password", T::text}};
constexpr ArgumentSpec app_action_args[] = {{"req", T::any}};
constexpr ArgumentSpec ssh_zugang_args[] = {{"host", T::text}, {"art", T::text}, {"name", T::text}};
// Shared by auslagen_open and auslagen_submit, so a change here reaches both. `monat` is text: the
// string "3" fits, the number 3 does not.
constexpr ArgumentSpec monat_args[] = {{"jahr", T::u32}, {"monat", T::text}};
constexpr ArgumentSpec auslagen_kopf_args[] = {
    {"jahr", T::u32}, {"monat", T::text}, {"abteilung", T::text}, {"position", T::text}};
constexpr ArgumentSpec auslagen_kontierung_args[] = {{"belegId", T::u64}, {"kontierung", T::kontierung}};
// `bytes` comes last, so an unreadable `jahr` or `filename` refuses the call before the array is
// read.
constexpr ArgumentSpec auslagen_upload_args[] = {
    {"jahr", T::u32}, {"monat", T::text}, {"filename", T::text}, {"contentType", T::text}, {"bytes", T::bytes}};
// Shared by auslagen_delete and auslagen_beleg_download. `belegId` is u64 while the order ids
// below are i64, so -1 is refused here but fits there.
constexpr ArgumentSpec beleg_args[] = {{"belegId", T::u64}};
constexpr ArgumentSpec auslagen_download_args[] = {{"jahr", T::u32}, {"monat", T::text}, {"fmt", T::text}};
constexpr ArgumentSpec bestellungen_list_args[] = {{"archiviert", T::boolean}};
// Only `empfaengerSam` may be absent or null. With both `empfaengerName` and `lieferant` missing,
// the refusal names `empfaengerName`, the earlier one.
constexpr ArgumentSpec bestellungen_create_args[] = {{"empfaengerSam", T::optional_text},
                                                     {"empfaengerName", T::text},
                                                     {"lieferant", T::text},
                                                     {"positionen", T::create_pos_list}};
constexpr ArgumentSpec bestellungen_status_args[] = {{"id", T::i64}, {"status", T::text}};
constexpr ArgumentSpec bestellungen_archive_args[] = {{"id", T::i64}, {"archiviert", T::boolean}};
constexpr ArgumentSpec bestellungen_einsenden_args[] = {{"id", T::i64}, {"verkaufspreise", T::texts}};
constexpr ArgumentSpec bestellungen_field_args[] = {{"id", T::i64}, {"field", T::text}, {"value", T::text}};
constexpr ArgumentSpec bestellungen_positionen_add_args[] = {{"id", T::i64}, {"positionen", T::create_pos_list}};
// Both prices are text, so a JSON number does not fit them; `menge` is i64, whose range also
// admits zero and negative amounts.
constexpr ArgumentSpec bestellungen_position_update_args[] = {{"id", T::i64},           {"posId", T::i64},
                                                              {"artikel", T::text},     {"menge", T::i64},
                                                              {"einkaufspreis", T::text}, {"verkaufspreis", T::text}};
constexpr ArgumentSpec bestellungen_position_delete_args[] = {{"id", T::i64}, {"posId", T::i64}};
// Shared by bestellungen_tracking_refresh and bestellungen_audit; a key added here is asked of
// both.
constexpr ArgumentSpec id_args[] = {{"id", T::i64}};
constexpr ArgumentSpec bestellungen_ad_users_args[] = {{"q", T::text}};
constexpr ArgumentSpec bestellungen_dokument_args[] = {{"id", T::i64}, {"art", T::text}};

// `login` and `logout` take the session state and `start_netz_stream` the application handle as
// well; those are handed over by the dispatcher, not read from the arguments.
constexpr std::array<CommandSpec, command_count> table{{
    {"login", Runs::task, login_args},
    {"logout", Runs::task, {}},
    {"current_user", Runs::inline_call, {}},
    {"app_action", Runs::task, app_action_args},
    {"ssh_zugang", Runs::task, ssh_zugang_args},
    {"start_netz_stream", Runs::inline_call, {}},
    {"auslagen_historie", Runs::task, {}},
    {"auslagen_open", Runs::task, monat_args},
    {"auslagen_kopf", Runs::task, auslagen_kopf_args},
    {"auslagen_kontierung", Runs::task, auslagen_kontierung_args},
    {"auslagen_upload", Runs::task, auslagen_upload_args},
    {"auslagen_delete", Runs::task, beleg_args},
    {"auslagen_submit", Runs::task, monat_args},
    {"auslagen_download", Runs::task, auslagen_download_args},
    {"auslagen_beleg_download", Runs::task, beleg_args},
    {"bestellungen_list", Runs::task, bestellungen_list_args},
    {"bestellungen_create", Runs::task, bestellungen_create_args},
    {"bestellungen_status", Runs::task, bestellungen_status_args},
    {"bestellungen_archive", Runs::task, bestellungen_archive_args},
    {"bestellungen_einsenden", Runs::task, bestellungen_einsenden_args},
    {"bestellungen_field", Runs::task, bestellungen_field_args},
    {"bestellungen_positionen_add", Runs::task, bestellungen_positionen_add_args},
    {"bestellungen_position_update", Runs::task, bestellungen_position_update_args},
    {"bestellungen_position_delete", Runs::task, bestellungen_position_delete_args},
    {"bestellungen_tracking_refresh", Runs::task, id_args},
    {"bestellungen_audit", Runs::task, id_args},
    {"bestellungen_ad_users", Runs::task, bestellungen_ad_users_args},
    {"bestellungen_dokument", Runs::task, bestellungen_dokument_args},
}};

}  // namespace

// The extent is part of the type, so rows and command_count must change together: one row too many
// does not compile, while one too few leaves a last entry with an empty name, which find_command
// would match for an empty name.
std::span<const CommandSpec, command_count> command_table() { return table; }

const CommandSpec* find_command(std::string_view name) {
  // Exact match only: comparing lengths first rules out most names without touching their bytes.
  for (const auto& command : table) {
    if (command.name.size() == name.size() && command.name == name) return &command;
  }
  return nullptr;
}

// `command` must be an element of the table itself, as find_command returns it; for a copy the
// subtraction has no meaning. The row of `current_user`, third in the table, gives 2.
std::size_t command_index(const CommandSpec& command) { return static_cast<std::size_t>(&command - table.data()); }

}  // namespace quorvel::app
