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

// Frees what the TLS library keeps for the calling thread (its random generators among it). The
// library does so itself when the thread ends; but a thread that ends while the process exits may
// not get that far before the library's clean-up at exit, which then leaves that state behind
// unreferenced. For a thread that makes no further request (one that does just makes it anew).
void end_tls_on_this_thread() noexcept;

}  // namespace quorvel::net
