#pragma once
// Keeping the process's memory to itself: it holds passwords and keys.

namespace quorvel::platform {

// Makes the process non-dumpable: no core dump is written when it crashes, and other processes of
// the same user can no longer read its memory or attach to it (/proc/PID/mem, ptrace). Called
// first thing at start. A failure is reported on standard error; the start goes on.
void keep_memory_private() noexcept;

}  // namespace quorvel::platform
