#pragma once
// The process-wide state of libcurl and of the TLS library beneath it (OpenSSL, its random
// generator included).
//
// Both libraries make that state once, on first use. A first use that finds no memory left does not
// fail cleanly: it leaves the state half made for the rest of the process, and a later call
// dereferences a lock that was never created. So the programs make it at start, before any command
// can run, while memory is still there; a first request then finds it ready, however little memory
// is left by then.

namespace quorvel::net {

// Makes that state, once per process; later calls answer the first call's outcome. False when it
// could not be made (the program cannot make any request, nor draw a random number).
bool start_tls_libraries() noexcept;

}  // namespace quorvel::net
