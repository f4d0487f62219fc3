#pragma once

namespace quorvel::desktop {

// The window program from start to end; returns the process exit code.
int run();

}  // namespace quorvel::desktop
