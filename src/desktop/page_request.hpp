#pragma once
// How a request of the web view for the application's own origin is answered from the embedded
// page files: which file, with which content type and headers.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "desktop/page_files.hpp"

namespace quorvel::desktop {

struct PageResponse {
  int status = 200;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;  // Content-Type is among them
  std::vector<std::uint8_t> body;
};

// The lookup path of a request URL (the part after `origin`): cut at "?" or "#", one trailing
// "/" removed, percent-decoded, empty becomes "index.html", a leading "/" dropped.
std::string request_path(std::string_view url, std::string_view origin);

// Answers a request with the first of path, path + ".html", path + "/index.html" and
// "index.html" that the table holds; HTML pages carry `policy` with their hashes added.
// A URL outside `origin` is refused with 403.
PageResponse serve_page_request(const PageFiles& files, std::string_view url, std::string_view origin,
                                std::string_view policy);

// "application/wasm" for a compiled module whatever its name, else by the file name's extension.
std::string content_type_of(std::string_view key, std::span<const std::uint8_t> bytes);

}  // namespace quorvel::desktop
