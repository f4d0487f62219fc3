/*
 * Gathers the window settings, policy text, access tables and page files into one AppContext,
 * either directly or on a short-lived thread with a larger stack. The thread variant passes input
 * and result through a Job on the caller's own stack.
 */
#include "desktop/app_context.hpp"

#include <pthread.h>

#include <cstring>
#include <optional>

namespace quorvel::desktop {

AppContext build_app_context(PageFiles pages) {
  return AppContext{
      .window = main_window,
      .policy = std::string(security_policy),
      .access = build_access_tables(),
      .pages = pages,
  };
}

Result<AppContext> build_app_context_on_thread(PageFiles pages) {
  struct Job {
    PageFiles pages;
    std::optional<AppContext> context;
  } job{pages, std::nullopt};

  constexpr size_t stack_size = 8 * 1024 * 1024;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, stack_size);
  pthread_t thread{};
  if (rc == 0) {
    rc = pthread_create(
        &thread, &attr,
        [](void* data) -> void* {
          pthread_setname_np(pthread_self(), "app-context");
          auto* job = static_cast<Job*>(data);
          job->context.emplace(build_app_context(job->pages));
          return nullptr;
        },
        &job);
  }
  // Runs on success and failure alike; rc still holds the first error, from setting the stack size
  // or from creating the thread.
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    return Err{"unable to create thread with 8MiB stack: " + std::string(std::strerror(rc)) + " (os error " +
               std::to_string(rc) + ")"};
  }
  // The join must precede the read: until it returns, the thread may still be writing to `job`.
  pthread_join(thread, nullptr);
  return std::move(*job.context);
}

}  // namespace quorvel::desktop
