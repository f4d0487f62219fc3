/*
 * Puts commands into a CommandRegistry, hands it to a Dispatcher and checks what comes back
 * through invoke_handler. A call passes through the lookup of its name, the reading of its
 * arguments in the row's order and then the command function; the dispatcher tests stop it at one
 * of these stages or let it through. Replies land in an Answers object under the call's id, and
 * tests of commands that run as tasks wait there before comparing. Probe supplies a ready registry
 * and counts runs, while RecordingSink catches events from work that outlives its call.
 */
#include "app/dispatcher.hpp"

#include <gtest/gtest.h>

#include <span>

#include <atomic>
#include <future>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "answers.hpp"
#include "app/dispatch_texts.hpp"
#include "wire/json_writer.hpp"
#include "wire/record_io.hpp"

// Two records of a made-up area, read as arguments: an order line and a booking.
namespace quorvel::app::testing {

// The member with a default sits between two required ones, so the tests can see what leaving out
// the middle does.
struct Line {
  std::string name;
  std::int64_t count = 1;
  std::string price;
};

struct Booking {
  std::string date;
  double amount = 0.0;
};

}  // namespace quorvel::app::testing

namespace quorvel::wire {

template <>
struct Wire<app::testing::Line> {
  using R = app::testing::Line;
  // Shows up in refusal texts, as in: expected struct Line with 3 elements.
  static constexpr std::string_view name = "Line";
  // The order here is also the order of the array form: ["b", -3, "2"] gives the name b and the
  // count -3. An absent count keeps the 1 from the struct. For the array ["a"] that default covers
  // the second place, so reading fails only at price, and the refusal names length 2 rather than
  // 1.
  static constexpr auto members =
      std::tuple{member("name", &R::name), member("count", &R::count, Absence::defaulted), member("price", &R::price)};
};

template <>
struct Wire<app::testing::Booking> {
  using R = app::testing::Booking;
  static constexpr std::string_view name = "Booking";
  // With date first, ["2024-03-01", 12.5] fills both members, while [1, 2] is already refused at
  // the 1.
  static constexpr auto members = std::tuple{member("date", &R::date), member("amount", &R::amount)};
};

QUORVEL_WIRE_RECORD(app::testing::Line);
QUORVEL_WIRE_RECORD(app::testing::Booking);
// Emits the reader for a whole list of lines in this translation unit; the create_order rows below
// take such a list under the key lines.
template Result<std::vector<app::testing::Line>> read_argument<std::vector<app::testing::Line>>(const Value&);

}  // namespace quorvel::wire

namespace quorvel::app {
namespace {

using testing::Answers;

// Builds an invocation whose reply is filed under id. The responder keeps a pointer to answers, so
// a test has to wait for its replies before answers goes out of scope. Without the last parameter
// the page sends an empty object.
Invocation call(Answers& answers, int id, std::string command, wire::Value arguments = wire::Object{}) {
  return Invocation{std::move(command), std::move(arguments), answers.responder(id)};
}

// Gives text the quotes and escapes of a JSON string, so that expected replies can be written as
// plain text.
std::string json_quoted(const std::string& text) {
  std::string json;
  wire::append_string(json, text);
  return json;
}

using testing::Booking;
using testing::Line;
using T = ArgumentType;

// Fills the function slot of rows whose test looks only at the row or at the lookup.
CommandOutcome answer_null(const AppHandle&, const CommandArguments&) { return json_null(); }

// For a name it does not hold, invoke_handler returns false and leaves the responder uncalled, so
// the caller is still free to answer. Names have to match exactly, including case and trailing
// characters.
TEST(Dispatcher, UnknownNamesAreLeftToTheFrontEnd) {
  CommandRegistry registry;
  registry.add({"fetch_report", {}, answer_null, Runs::inline_call});
  Dispatcher dispatcher(AppHandle({}, nullptr), std::move(registry));
  Answers answers;
  // The length of 13 keeps the NUL behind the twelve characters of fetch_report. A comparison that
  // stopped at the NUL would take this name for the registered one.
  const std::string names[] = {"fetch_report ", "Fetch_Report", "fetch_repor", "", "fetch", "plugin:app|version",
                               std::string("fetch_report\0", 13)};
  for (const auto& name : names) {
    EXPECT_FALSE(dispatcher.invoke_handler(call(answers, 1, name))) << name;
  }
  EXPECT_EQ(answers.count(), 0u);
  EXPECT_TRUE(dispatcher.invoke_handler(call(answers, 2, "fetch_report")));
  // The name is repeated as sent: its own trailing blank and the one in the text make the two
  // spaces before "not".
  EXPECT_EQ(not_found_reply("fetch_report ").json, "\"Command fetch_report  not found\"");
  EXPECT_FALSE(not_found_reply("x").ok);
}

// Mistakes in a row surface as std::logic_error when it is added, before any call can reach it: a
// repeated name, an empty function, a repeated key, or a type that does not fit its reader.
TEST(CommandRegistry, RefusesRowsThatCannotBeAnswered) {
  const auto with = [](std::vector<CommandRow> rows) {
    CommandRegistry registry;
    registry.add(std::move(rows));
  };
  // Keys need to be unique only within one row, so both commands may use x, even with different
  // types.
  EXPECT_NO_THROW(with({{"a", {{"x", T::text}}, answer_null}, {"b", {{"x", T::u32}}, answer_null}}));
  EXPECT_THROW(with({{"a", {}, answer_null}, {"a", {}, answer_null}}), std::logic_error);
  EXPECT_THROW(with({{"a", {}, CommandFunction{}}}), std::logic_error);
  // The repeated x is found although another key lies between and the two types differ.
  EXPECT_THROW(with({{"a", {{"x", T::text}, {"y", T::u64}, {"x", T::u64}}, answer_null}}), std::logic_error);
  // A record needs its reader, and only a record has one.
  EXPECT_THROW(with({{"a", {{"x", T::record}}, answer_null}}), std::logic_error);
  // Takes the reader from a valid record argument to pair it with a plain text type.
  EXPECT_THROW(with({{"a", {{"x", T::text, argument<Booking>("x").read_record}}, answer_null}}), std::logic_error);
  EXPECT_NO_THROW(with({{"a", {argument<Booking>("x"), argument<std::vector<Line>>("y")}, answer_null}}));
}

// argument derives the declared type from the C++ type the command will later ask for, which keeps
// the row and the command function in step. Types without an ArgumentType of their own become
// records and carry a reader.
TEST(CommandRegistry, ArgumentsOfEachTypeAreDeclaredByTheirType) {
  EXPECT_EQ(argument<std::string>("k").type, T::text);
  EXPECT_EQ(argument<std::optional<std::string>>("k").type, T::optional_text);
  EXPECT_EQ(argument<bool>("k").type, T::boolean);
  EXPECT_EQ(argument<std::uint32_t>("k").type, T::u32);
  EXPECT_EQ(argument<std::int64_t>("k").type, T::i64);
  EXPECT_EQ(argument<std::uint64_t>("k").type, T::u64);
  EXPECT_EQ(argument<std::vector<std::string>>("k").type, T::texts);
  EXPECT_EQ(argument<std::vector<std::uint8_t>>("k").type, T::bytes);
  EXPECT_EQ(argument<wire::Value>("k").type, T::any);
  // A single record and a list of records share T::record, so the type alone does not tell them
  // apart; the reader does.
  for (const auto& spec : {argument<Booking>("k"), argument<std::vector<Line>>("k")}) {
    EXPECT_EQ(spec.type, T::record);
    EXPECT_NE(spec.read_record, nullptr);
  }
  EXPECT_EQ(argument<bool>("k").read_record, nullptr);
}

// A registry of a made-up area, counting how often a command function ran.
struct Probe {
  // Atomic because commands may run on several threads at once.
  std::atomic<int> runs = 0;
  CommandRegistry registry() {
    // Captures this, so the Probe has to outlive the dispatcher that receives the registry. The
    // tests therefore declare the Probe first.
    auto counted = [this](const AppHandle&, const CommandArguments&) -> CommandOutcome {
      ++runs;
      return json_null();
    };
    CommandRegistry r;
    r.add({"list_orders", {{"archived", T::boolean}}, counted});
    r.add({"set_status", {{"id", T::i64}, {"status", T::text}}, counted});
    // The optional argument comes first, so a test can show that its absence is passed over and
    // the next key is the one reported.
    r.add({"create_order",
           {{"recipientSam", T::optional_text},
            {"recipientName", T::text},
            {"supplier", T::text},
            argument<std::vector<Line>>("lines")},
           counted});
    r.add({"open_month", {{"year", T::u32}, {"month", T::text}}, counted});
    r.add({"submit_prices", {{"id", T::i64}, {"prices", T::texts}}, counted});
    r.add({"book_receipt", {{"receiptId", T::u64}, argument<Booking>("booking")}, counted});
    r.add({"upload_file",
           {{"year", T::u32}, {"month", T::text}, {"filename", T::text}, {"contentType", T::text}, {"bytes", T::bytes}},
           counted});
    r.add({"delete_receipt", {{"receiptId", T::u64}}, counted});
    r.add({"history", {}, counted});
    // This row and the two after it leave runs alone, as they exist to fail. This one returns its
    // error in the regular way, with a letter outside ASCII to show that it reaches the reply
    // unescaped.
    r.add({"fail", {}, [](const AppHandle&, const CommandArguments&) -> CommandOutcome {
             return Err{std::string("kaputt: ä")};
           }});
    // Leaves by an exception instead of a returned error, so the dispatcher has to produce the
    // reply itself.
    r.add({"break", {{"receiptId", T::u64}}, [](const AppHandle&, const CommandArguments&) -> CommandOutcome {
             throw std::runtime_error("broken invariant");
           }});
    // Asks for its argument with another type than it declares.
    r.add({"misread", {{"id", T::i64}}, [](const AppHandle&, const CommandArguments& args) -> CommandOutcome {
             return JsonText{args.text("id")};
           }});
    return r;
  }
};

// One call and the exact reason expected for its refusal. The text is kept plain and gets its JSON
// quotes only when compared.
struct Refusal {
  std::string command;
  wire::InvokeArguments arguments;
  std::string text;
};

// Each call is answered once, with its refusal text, and no command function runs.
void expect_refused_unrun(const Dispatcher& dispatcher, const Probe& probe, std::span<const Refusal> cases) {
  Answers answers;
  int id = 0;
  for (const auto& c : cases) {
    // Ids count up with the cases, so reply i belongs to cases[i] whatever order the answers
    // arrive in.
    ASSERT_TRUE(dispatcher.invoke_handler(Invocation{c.command, c.arguments, answers.responder(id++)}));
  }
  ASSERT_TRUE(answers.wait_for(cases.size()));
  for (int i = 0; i < id; ++i) {
    auto replies = answers.of(i);
    // wait_for counts replies over all ids, so two for one case and none for another would satisfy
    // it. This check tells them apart.
    ASSERT_EQ(replies.size(), 1u) << i;
    EXPECT_FALSE(replies[0].ok) << i;
    EXPECT_EQ(replies[0].json, json_quoted(cases[i].text)) << i;
  }
  // Read only after every case has its reply. A refusal that came after the command had already
  // run would show here.
  EXPECT_EQ(probe.runs, 0);
}

TEST(Dispatcher, RefusesArgumentsBeforeTheCommandRuns) {
  Probe probe;
  Dispatcher dispatcher(AppHandle({}, nullptr), probe.registry());
  // An array simply lacks the key, but a bytes payload has a text of its own. That text comes even
  // for the optional recipientSam, whose absence from an object is accepted. Keys are matched by
  // case, so Id does not serve as id.
  const Refusal cases[] = {
      {"list_orders", wire::Object{},
       "invalid args `archived` for command `list_orders`: command list_orders missing required key archived"},
      // Arguments that are no object have no keys.
      {"list_orders", wire::Array{true},
       "invalid args `archived` for command `list_orders`: command list_orders missing required key archived"},
      {"list_orders", std::vector<std::uint8_t>{1, 2},
       "invalid args `archived` for command `list_orders`: command list_orders expected a value for key archived but "
       "the IPC call used a bytes payload"},
      // The first argument in the row's order decides, whatever the page sent first.
      {"set_status", wire::Object{{"Id", 1}, {"STATUS", "x"}},
       "invalid args `id` for command `set_status`: command set_status missing required key id"},
      // Absent optional text is fine; the next argument is the one missing.
      {"create_order", wire::Object{{"supplier", "x"}},
       "invalid args `recipientName` for command `create_order`: command create_order missing required key "
       "recipientName"},
      {"create_order", std::vector<std::uint8_t>{},
       "invalid args `recipientSam` for command `create_order`: command create_order expected a value for key "
       "recipientSam but the IPC call used a bytes payload"},
  };
  expect_refused_unrun(dispatcher, probe, cases);
}

TEST(Dispatcher, RefusesValuesOfTheWrongTypeOrRange) {
  Probe probe;
  Dispatcher dispatcher(AppHandle({}, nullptr), probe.registry());
  using O = wire::Object;
  using A = wire::Array;
  // A wrong kind of value is an invalid type, an integer outside the range an invalid value. For
  // u32, "2024" and 2024.0 are the first kind, -1 and 4294967296, one above the largest u32, the
  // second. 9223372036854775808 is likewise one above the largest i64. In lists the first bad
  // element is named: the 2 after "1,00", and the 256 after 0 and 255.
  const Refusal cases[] = {
      {"open_month", O{{"year", "2024"}, {"month", "01"}},
       "invalid args `year` for command `open_month`: invalid type: string \"2024\", expected u32"},
      {"open_month", O{{"year", -1}, {"month", "01"}},
       "invalid args `year` for command `open_month`: invalid value: integer `-1`, expected u32"},
      {"open_month", O{{"year", std::uint64_t{4294967296}}, {"month", "01"}},
       "invalid args `year` for command `open_month`: invalid value: integer `4294967296`, expected u32"},
      {"open_month", O{{"year", 2024.0}, {"month", "01"}},
       "invalid args `year` for command `open_month`: invalid type: floating point `2024.0`, expected u32"},
      {"open_month", O{{"year", 2024}, {"month", 1}},
       "invalid args `month` for command `open_month`: invalid type: integer `1`, expected a string"},
      // Both bad: the first in the row's order is named.
      {"open_month", O{{"year", true}, {"month", 1}},
       "invalid args `year` for command `open_month`: invalid type: boolean `true`, expected u32"},
      {"list_orders", O{{"archived", nullptr}},
       "invalid args `archived` for command `list_orders`: invalid type: null, expected a boolean"},
      {"set_status", O{{"id", std::uint64_t{9223372036854775808u}}, {"status", "x"}},
       "invalid args `id` for command `set_status`: invalid value: integer `9223372036854775808`, expected i64"},
      {"delete_receipt", O{{"receiptId", -5}},
       "invalid args `receiptId` for command `delete_receipt`: invalid value: integer `-5`, expected u64"},
      {"submit_prices", O{{"id", 1}, {"prices", A{"1,00", 2}}},
       "invalid args `prices` for command `submit_prices`: invalid type: integer `2`, expected a string"},
      {"create_order", O{{"recipientSam", 7}, {"recipientName", "n"}, {"supplier", "l"}, {"lines", A{}}},
       "invalid args `recipientSam` for command `create_order`: invalid type: integer `7`, expected a string"},
      // Records are refused by their own reader's texts.
      {"create_order", O{{"recipientName", "n"}, {"supplier", "l"}, {"lines", O{}}},
       "invalid args `lines` for command `create_order`: invalid type: map, expected a sequence"},
      {"create_order", O{{"recipientName", "n"}, {"supplier", "l"}, {"lines", A{A{"a"}}}},
       "invalid args `lines` for command `create_order`: invalid length 2, expected struct Line with 3 elements"},
      {"book_receipt", O{{"receiptId", 1}, {"booking", "x"}},
       "invalid args `booking` for command `book_receipt`: invalid type: string \"x\", expected struct Booking"},
      {"upload_file",
       O{{"year", 2024}, {"month", "01"}, {"filename", "a.pdf"}, {"contentType", "application/pdf"}, {"bytes", A{0, 255, 256}}},
       "invalid args `bytes` for command `upload_file`: invalid value: integer `256`, expected u8"},
  };
  expect_refused_unrun(dispatcher, probe, cases);
}

// A record argument packed as bytes (the page sent an array of small integers) reads as the free
// value would: here it is refused by the record's reader.
TEST(Dispatcher, PackedBytesUnderARecordKeyReadAsTheirValue) {
  Probe probe;
  Dispatcher dispatcher(AppHandle({}, nullptr), probe.registry());
  // The parser takes [1,2] for bytes and keeps it in byte_arrays. The size check below makes sure
  // that this case really covers a packed argument and not an ordinary array.
  auto packed = wire::parse_call_arguments(R"({"receiptId":1,"booking":[1,2]})");
  ASSERT_TRUE(packed);
  ASSERT_EQ(packed->byte_arrays.size(), 1u);
  // receiptId is read first and passes. The booking then fails at its first member, because date
  // needs a string and gets the 1; the 2 is not reported.
  const Refusal cases[] = {
      {"book_receipt", *packed,
       "invalid args `booking` for command `book_receipt`: invalid type: integer `1`, expected a string"},
  };
  expect_refused_unrun(dispatcher, probe, cases);
}

TEST(Dispatcher, HandsTheCommandWhatThePageSent) {
  // Each stand-in answers with what it was handed, so the test sees the values after reading.
  CommandRegistry registry;
  registry.add({"create_order",
                {{"recipientSam", T::optional_text},
                 {"recipientName", T::text},
                 {"supplier", T::text},
                 argument<std::vector<Line>>("lines")},
                [](const AppHandle&, const CommandArguments& args) -> CommandOutcome {
                  const auto& sam = args.optional_text("recipientSam");
                  std::string seen = sam ? *sam : "<none>";
                  // Writes each line as name*count, which makes the defaulted count visible: a
                  // line sent without one appears as a*1.
                  for (const auto& l : args.get<std::vector<Line>>("lines")) seen += "|" + l.name + "*" + std::to_string(l.count);
                  return JsonText{json_quoted(seen)};
                }});
  registry.add({"book_receipt", {{"receiptId", T::u64}, argument<Booking>("booking")},
                [](const AppHandle&, const CommandArguments& args) -> CommandOutcome {
                  const auto& booking = args.get<Booking>("booking");
                  // std::to_string writes a double with six decimals, hence 12.500000. No
                  // separator follows the id, so 7 and the date run together as 72024-03-01.
                  return JsonText{json_quoted(std::to_string(args.u64("receiptId")) + booking.date + "=" +
                                              std::to_string(booking.amount))};
                }});
  registry.add({"upload_file",
                {{"year", T::u32}, {"month", T::text}, {"filename", T::text}, {"contentType", T::text}, {"bytes", T::bytes}},
                [](const AppHandle&, const CommandArguments& args) -> CommandOutcome {
                  // Year and month are joined directly: 4294967295 and 12 give 429496729512.
                  std::string seen = std::to_string(args.u32("year")) + args.text("month");
                  for (auto b : args.bytes("bytes")) seen += "," + std::to_string(b);
                  return JsonText{json_quoted(seen)};
                }});
  registry.add({"send_action", {{"req", T::any}}, [](const AppHandle&, const CommandArguments& args) -> CommandOutcome {
                  // An argument of type any arrives as the value itself, with its elements left
                  // mixed. The case sends a number, a string and an object, so the size is 3.
                  return JsonText{std::to_string(args.any("req").as_array().size())};
                }});
  registry.add({"update_line",
                {{"id", T::i64}, {"lineId", T::i64}, {"name", T::text}, {"count", T::i64}, {"price", T::text}},
                [](const AppHandle&, const CommandArguments& args) -> CommandOutcome {
                  // The count of 0 follows the id directly, which is why the expected text ends in
                  // one more 0 than the lowest i64.
                  return JsonText{std::to_string(args.i64("id")) + std::to_string(args.i64("count"))};
                }});
  Dispatcher dispatcher(AppHandle({}, nullptr), std::move(registry));
  using O = wire::Object;
  using A = wire::Array;
  struct Accepted {
    std::string command;
    wire::Value arguments;
    std::string json;
  };
  // Besides ordinary values these cases cover the edges: the largest u32, the lowest i64, an empty
  // list of lines and an undeclared key x, which is ignored. The lowest i64 is written as a
  // subtraction because its digits without the sign do not fit a signed 64-bit literal.
  const Accepted cases[] = {
      {"create_order", O{{"recipientName", "n"}, {"supplier", "l"}, {"lines", A{O{{"name", "a"}, {"price", "1"}}}}},
       R"("<none>|a*1")"},
      {"create_order", O{{"recipientSam", nullptr}, {"recipientName", "n"}, {"supplier", "l"}, {"lines", A{A{"b", -3, "2"}}}},
       R"("<none>|b*-3")"},
      {"create_order", O{{"recipientSam", "sam"}, {"recipientName", "n"}, {"supplier", "l"}, {"lines", A{}}, {"x", 1}},
       R"("sam")"},
      {"book_receipt", O{{"receiptId", 7}, {"booking", A{"2024-03-01", 12.5}}}, R"("72024-03-01=12.500000")"},
      {"upload_file",
       O{{"year", std::uint64_t{4294967295u}}, {"month", "12"}, {"filename", "f"}, {"contentType", "c"}, {"bytes", A{0, 255}}},
       R"("429496729512,0,255")"},
      {"send_action", O{{"req", A{1, "two", O{}}}}, "3"},
      {"update_line",
       O{{"id", std::int64_t{-9223372036854775807 - 1}}, {"lineId", 2}, {"name", "a"}, {"count", 0}, {"price", "1"}},
       "-92233720368547758080"},
  };
  Answers answers;
  int id = 0;
  for (const auto& c : cases) ASSERT_TRUE(dispatcher.invoke_handler(call(answers, id++, c.command, c.arguments)));
  // The commands run as tasks, so the replies are complete only after this wait.
  ASSERT_TRUE(answers.wait_for(std::size(cases)));
  for (int i = 0; i < id; ++i) {
    auto replies = answers.of(i);
    ASSERT_EQ(replies.size(), 1u) << i;
    EXPECT_TRUE(replies[0].ok) << i << replies[0].json;
    EXPECT_EQ(replies[0].json, cases[i].json) << i;
  }
}

// history declares no arguments, so nothing is read and nothing can be refused. Even the bytes
// payload, which list_orders rejects, goes through.
TEST(Dispatcher, CommandWithoutArgumentsRunsWhateverIsSent) {
  Probe probe;
  Dispatcher dispatcher(AppHandle({}, nullptr), probe.registry());
  Answers answers;
  ASSERT_TRUE(dispatcher.invoke_handler(call(answers, 1, "history", wire::Object{{"year", "x"}})));
  ASSERT_TRUE(dispatcher.invoke_handler(Invocation{"history", std::vector<std::uint8_t>{7}, answers.responder(2)}));
  ASSERT_TRUE(answers.wait_for(2));
  EXPECT_EQ(answers.of(1)[0].json, "null");
  EXPECT_TRUE(answers.of(2)[0].ok);
  // Each run is counted before the function returns its reply, so after two replies the number is
  // settled.
  EXPECT_EQ(probe.runs, 2);
}

// Covers three ways to fail: a returned error, whose text reaches the page, an exception, and an
// argument asked for with the wrong type. The latter two end in the same fixed text.
TEST(Dispatcher, FailuresAnswerOnceWithAJsonString) {
  Probe probe;
  Dispatcher dispatcher(AppHandle({}, nullptr), probe.registry());
  Answers answers;
  ASSERT_TRUE(dispatcher.invoke_handler(call(answers, 1, "fail")));
  ASSERT_TRUE(dispatcher.invoke_handler(call(answers, 2, "break", wire::Object{{"receiptId", 1}})));
  ASSERT_TRUE(dispatcher.invoke_handler(call(answers, 3, "misread", wire::Object{{"id", 1}})));
  ASSERT_TRUE(answers.wait_for(3));
  EXPECT_EQ(answers.of(1).size(), 1u);
  EXPECT_FALSE(answers.of(1)[0].ok);
  EXPECT_EQ(answers.of(1)[0].json, "\"kaputt: ä\"");
  // A command that breaks down still gets its one answer.
  for (int id : {2, 3}) {
    ASSERT_EQ(answers.of(id).size(), 1u);
    EXPECT_FALSE(answers.of(id)[0].ok);
    // The exception's own text, "broken invariant", stays out of the reply.
    EXPECT_EQ(answers.of(id)[0].json, "\"interner Fehler\"");
  }
}

// Records events from any thread.
class RecordingSink : public EventSink {
 public:
  // Joins event and payload into one string, so a test can compare both at once. The lock is
  // needed because tasks emit from their own threads.
  void emit(const std::string& event, const std::string& payload) override {
    std::lock_guard lock(mutex_);
    events_.push_back(event + "=" + payload);
    arrived_.notify_all();
  }
  // Returns false when fewer than n events came within ten seconds. The condition is checked
  // before blocking, so events that arrived earlier count too.
  bool wait_for(std::size_t n) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return events_.size() >= n; });
  }
  // Hands out a copy made under the lock, since emit may still be appending.
  std::vector<std::string> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> events_;
};

TEST(Dispatcher, InlineCommandAnswersAtOnceWhileItsLongTaskGoesOnEmitting) {
  auto sink = std::make_shared<RecordingSink>();
  std::promise<void> release;
  // Shared, because the tasks of both calls wait for the same release and each needs its own copy.
  auto released = release.get_future().share();
  CommandRegistry registry;
  // Like the stream start: spawn work that outlives the call, answer null at once.
  registry.add({"start_feed", {},
                [released](const AppHandle& app, const CommandArguments&) -> CommandOutcome {
                  // app and released are captured by value: the task goes on after this call has
                  // returned and its parameters are gone.
                  auto started = app.runtime().spawn_long_running([app, released] {
                    released.wait();
                    app.emit("feed:error", "kein Schlüssel gespeichert");
                  });
                  // If no thread could be started, the page gets the reason instead of a null that
                  // would promise a running feed.
                  if (!started) return Err{started.error()};
                  return json_null();
                },
                Runs::inline_call});
  Dispatcher dispatcher(AppHandle({}, sink), std::move(registry));
  Answers answers;
  ASSERT_TRUE(dispatcher.invoke_handler(call(answers, 1, "start_feed")));
  ASSERT_TRUE(dispatcher.invoke_handler(call(answers, 2, "start_feed")));
  // Deliberately checked without waiting: an inline command replies before invoke_handler returns,
  // and a wait would hide a late reply.
  ASSERT_EQ(answers.count(), 2u);  // both answered before any task did its work
  EXPECT_EQ(answers.of(1)[0].json, "null");
  // Both tasks are still held at the promise, so nothing can have been emitted yet.
  EXPECT_TRUE(sink->events().empty());
  release.set_value();
  ASSERT_TRUE(sink->wait_for(2));
  // Both tasks emit the same text, so it does not matter which one came first.
  EXPECT_EQ(sink->events()[0], "feed:error=kein Schlüssel gespeichert");
}

TEST(Dispatcher, TaskCommandsRunTogetherAndAnswerOnceEach) {
  // Every task blocks until all of them have started: they only finish if none waits for another.
  constexpr int calls = 64;
  std::mutex mutex;
  std::condition_variable all_started;
  int started = 0;
  bool timed_out = false;

  CommandRegistry registry;
  // Captures the test's locals by reference, so all replies have to be in before the test ends.
  registry.add({"history", {}, [&](const AppHandle&, const CommandArguments&) -> CommandOutcome {
                  std::unique_lock lock(mutex);
                  ++started;
                  all_started.notify_all();
                  // Waiting gives up the mutex, which lets the next task enter and count itself.
                  // If fewer than 64 tasks could run at once, started would stall below calls and
                  // this wait would end after ten seconds with timed_out set.
                  if (!all_started.wait_for(lock, std::chrono::seconds(10), [&] { return started == calls; })) {
                    timed_out = true;
                  }
                  // No task gets here before started has reached 64, unless it timed out, so every
                  // reply carries the same number.
                  return JsonText{std::to_string(started)};
                }});
  Dispatcher dispatcher(AppHandle({}, nullptr), std::move(registry));
  Answers answers;
  for (int i = 0; i < calls; ++i) ASSERT_TRUE(dispatcher.invoke_handler(call(answers, i, "history")));
  // Longer than the ten seconds a task waits, so that a stalled task can still answer and be seen
  // through timed_out.
  ASSERT_TRUE(answers.wait_for(calls, std::chrono::seconds(20)));
  EXPECT_FALSE(timed_out);
  for (int i = 0; i < calls; ++i) {
    auto replies = answers.of(i);
    ASSERT_EQ(replies.size(), 1u) << i;
    EXPECT_EQ(replies[0].json, std::to_string(calls));
  }
}

}  // namespace
}  // namespace quorvel::app
