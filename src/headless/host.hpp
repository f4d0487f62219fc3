#pragma once
// The headless command host: the same dispatcher, session state, runtime and commands as the
// window, with lines of JSON in place of the page.
//
//   in:  {"id":N,"cmd":"name","args":{...}}       one request a line ("args" may be left out)
//   out: {"id":N,"ok":RESULT} or {"id":N,"err":ERROR}   one answer per request, as answers arrive
//        {"event":"name","payload":PAYLOAD}        one line per event
//
// A line that is no such request is answered with {"id":ID,"err":"headless: ..."} (ID null when
// the line did not give one). ID is the id's JSON text exactly as the line wrote it (1E2 stays
// 1E2). Every request counts as a call of the application's own page.
//
// Every request is answered exactly once, also when memory runs out on the way (then with
// "kein Speicher"), so waiting for the answers always ends.

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>

#include "app/dispatcher.hpp"
#include "headless/line_output.hpp"

namespace quorvel::headless {

class Host {
 public:
  Host(const app::Dispatcher& dispatcher, std::shared_ptr<LineOutput> out);

  // Takes one input line; blank lines are passed over. Nothing of the line is kept once it
  // returns but what the request's command holds.
  void handle_line(std::string_view line) noexcept;

  // Returns once every request taken so far has been answered.
  void wait_for_answers();

 private:
  struct Pending {
    std::mutex mutex;
    std::condition_variable answered;
    std::size_t open = 0;
  };

  void answer(std::string_view id_json, const app::Reply& reply) noexcept;

  const app::Dispatcher& dispatcher_;
  std::shared_ptr<LineOutput> out_;
  std::shared_ptr<Pending> pending_;
};

}  // namespace quorvel::headless
