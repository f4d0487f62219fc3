#pragma once
// The nine expense commands of the page. Five are sealed requests of one shape (rows for
// commands::envelope_command); the upload, the deletion and the two downloads are functions.
// Every one reads its arguments first (the dispatcher does, by the command table), then checks the
// Solvarin session, then runs its call.

#include "app/app_handle.hpp"
#include "app/command_arguments.hpp"
#include "app/command_registry.hpp"
#include "commands/envelope_command.hpp"
#include "expenses/records.hpp"

namespace quorvel::expenses {

using commands::EmptyObject;
using commands::EnvelopeCommand;

inline MonatReq month_request(const app::CommandArguments& args) { return {args.u32("jahr"), args.text("monat")}; }

// auslagen_historie: the page gets the entries alone, a JSON array.
inline constexpr EnvelopeCommand<EmptyObject, HistResp> history{
    "/api/auslagen/historie", commands::no_request,
    [](const HistResp& reply) { return app::JsonText{wire::write_json(reply.entries)}; }};

// auslagen_open: the month with its receipts, whole.
inline constexpr EnvelopeCommand<MonatReq, OpenResp> open_month{"/api/auslagen/open", month_request,
                                                                 commands::whole_reply<OpenResp>};

// auslagen_kopf: the month's header fields; the reply must open and be JSON, and is dropped.
inline constexpr EnvelopeCommand<KopfReq, wire::Value> save_header{
    "/api/auslagen/kopf",
    [](const app::CommandArguments& args) {
      return KopfReq{args.u32("jahr"), args.text("monat"), args.text("abteilung"), args.text("position")};
    },
    commands::null_answer<wire::Value>};

// auslagen_kontierung: the booking of one receipt; the reply is dropped as for the header.
inline constexpr EnvelopeCommand<KontierungReq, wire::Value> save_booking{
    "/api/auslagen/beleg/kontierung",
    [](const app::CommandArguments& args) { return KontierungReq{args.u64("belegId"), args.kontierung("kontierung")}; },
    commands::null_answer<wire::Value>};

// auslagen_submit: the outcome whole, also when its status says the month was not sent.
inline constexpr EnvelopeCommand<MonatReq, SubmitResp> submit_month{"/api/auslagen/submit", month_request,
                                                                     commands::whole_reply<SubmitResp>};

// auslagen_upload: answers the new receipt's id as a number.
app::CommandOutcome upload(const app::AppHandle& app, const app::CommandArguments& args);
// auslagen_delete: answers null.
app::CommandOutcome delete_beleg(const app::AppHandle& app, const app::CommandArguments& args);
// auslagen_beleg_download and auslagen_download: answer the saved file's path.
app::CommandOutcome download_beleg(const app::AppHandle& app, const app::CommandArguments& args);
app::CommandOutcome download_report(const app::AppHandle& app, const app::CommandArguments& args);

}  // namespace quorvel::expenses
