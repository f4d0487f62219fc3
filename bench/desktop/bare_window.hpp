#pragma once
// The benchmark's baseline: a plain WebKitGTK window that serves the same page files from disk
// (no compression, no policy header, no access check) and answers calls directly.

#include <string>

// Runs until the page has reported its round trips; prints the same lines as the real window.
int run_bare_window(const std::string& dist);
