// The host when memory runs out while it reads a request: the call is still answered once, under
// the id its line gives. Every allocation of this program goes through the counter below, which a
// test can make fail from a given point on.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "app/dispatcher.hpp"
#include "headless/event_lines.hpp"
#include "headless/host.hpp"
#include "headless/line_output.hpp"

namespace {
// Allocations left before the next one fails; negative: none fails.
std::atomic<long> allocations_left{-1};
}  // namespace

void* operator new(std::size_t size) {
  if (allocations_left.load() >= 0 && allocations_left.fetch_sub(1) <= 0) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace quorvel::headless {
namespace {

std::string contents(std::FILE* file) {
  std::string text;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
  return text;
}

TEST(HeadlessHostWithoutMemory, EveryCallIsAnsweredOnceUnderItsId) {
  const std::string line = R"({"id":"call-7","cmd":"whoami","args":{"a":[1,2,3],"b":"some text to read"}})";
  // Memory running out at each point of reading the line in turn, until the line needs no more.
  int answered_for_memory = 0;
  for (long fail_after = 0;; ++fail_after) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
      auto out = std::make_shared<LineOutput>(file);
      app::AppHandle app(app::Settings{}, std::make_shared<EventLines>(out));
      app::CommandRegistry registry;
      registry.add({"whoami", {},
                    [](const app::AppHandle&, const app::CommandArguments&) -> app::CommandOutcome {
                      return app::JsonText{"null"};
                    },
                    app::Runs::inline_call});
      app::Dispatcher dispatcher(app, std::move(registry));
      Host host(dispatcher, out);
      allocations_left = fail_after;
      host.handle_line(line);
      const bool ran_out = allocations_left.load() < 0;
      allocations_left = -1;
      host.wait_for_answers();
      const std::string text = contents(file);
      if (!ran_out) {
        EXPECT_EQ(text, "{\"id\":\"call-7\",\"ok\":null}\n");
        std::fclose(file);
        break;
      }
      // Whatever the answer (no memory, or the command's own once it got that far), it is one
      // line under the line's id.
      EXPECT_EQ(text.rfind("{\"id\":\"call-7\",", 0), 0u) << "failing after " << fail_after << ": " << text;
      EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
      if (text == "{\"id\":\"call-7\",\"err\":\"kein Speicher\"}\n") ++answered_for_memory;
    }
    std::fclose(file);
    ASSERT_LT(fail_after, 10000) << "the line never stopped asking for memory";
  }
  EXPECT_GT(answered_for_memory, 0);
}

}  // namespace
}  // namespace quorvel::headless
