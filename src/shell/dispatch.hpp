#pragma once
// The one way for work to reach the UI thread: queued on the GTK main loop and run there in the
// order it was queued. Callable from any thread.

#include <functional>

namespace quorvel::shell {

void dispatch(std::function<void()> work);

// Whether the caller is the UI thread (the owner of the GTK main loop).
bool on_ui_thread();

}  // namespace quorvel::shell
