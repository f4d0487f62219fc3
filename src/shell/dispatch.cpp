#include "shell/dispatch.hpp"

#include <glib.h>

namespace quorvel::shell {

void dispatch(std::function<void()> work) {
  auto* heap = new std::function<void()>(std::move(work));
  // An idle source rather than g_main_context_invoke: that would run the work at once when
  // called on the UI thread, out of order with work queued before it.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

bool on_ui_thread() { return g_main_context_is_owner(g_main_context_default()); }

}  // namespace quorvel::shell
