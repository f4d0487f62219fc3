#include "update/installer_package.hpp"

#include <zlib.h>

#include <cstdint>
#include <optional>

namespace quorvel::update {
namespace {

bool is_installer(std::string_view bytes) { return bytes.starts_with("\x7f" "ELF") || bytes.starts_with("#!"); }
bool is_gzip(std::string_view bytes) { return bytes.starts_with("\x1f\x8b"); }

// The whole content of a gzip stream (members one after another, as gzip itself reads them).
Result<std::string> gunzip(std::string_view compressed) {
  if (compressed.size() > UINT32_MAX) return Err{std::string("the archive is too large")};
  z_stream zs{};
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return Err{std::string("the archive cannot be unpacked")};
  std::string out;
  char buffer[64 * 1024];
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  zs.avail_in = static_cast<uInt>(compressed.size());
  int rc = Z_OK;
  for (;;) {
    zs.next_out = reinterpret_cast<Bytef*>(buffer);
    zs.avail_out = sizeof buffer;
    rc = inflate(&zs, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - zs.avail_out);
    if (rc == Z_STREAM_END) {
      if (zs.avail_in == 0) break;
      if (inflateReset(&zs) != Z_OK) break;  // the next member
      continue;
    }
    if (rc != Z_OK) break;
  }
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) return Err{std::string("the archive is no complete .tar.gz")};
  return out;
}

// A number of a tar header field: octal digits, ended by a blank or NUL.
std::optional<std::uint64_t> octal(std::string_view field) {
  std::uint64_t value = 0;
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool any = false;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '7'; ++i) {
    if (value >> 60) return std::nullopt;
    value = value * 8 + static_cast<std::uint64_t>(field[i] - '0');
    any = true;
  }
  for (; i < field.size(); ++i) {
    if (field[i] != ' ' && field[i] != '\0') return std::nullopt;
  }
  return any ? std::optional(value) : std::nullopt;
}

// The header checksum: the sum of its bytes with the checksum field taken as blanks.
bool checksum_matches(std::string_view header) {
  const auto stored = octal(header.substr(148, 8));
  if (!stored) return false;
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < 512; ++i) sum += i >= 148 && i < 156 ? ' ' : static_cast<unsigned char>(header[i]);
  return sum == *stored;
}

// The one regular file of a tar archive (ustar, pax or GNU). Folders and the metadata entries of
// pax and GNU are passed over; links, devices and pipes are refused.
Result<std::string> only_file_of_tar(std::string_view tar) {
  constexpr std::size_t block = 512;
  std::optional<std::string_view> found;
  std::size_t at = 0;
  while (at + block <= tar.size()) {
    const std::string_view header = tar.substr(at, block);
    if (header.find_first_not_of('\0') == std::string_view::npos) break;  // the end marker
    if (!checksum_matches(header)) return Err{std::string("the archive is no tar archive")};
    const auto size = octal(header.substr(124, 12));
    if (!size || *size > tar.size() - at - block) return Err{std::string("the archive is cut short")};
    const std::string_view data = tar.substr(at + block, *size);
    switch (header[156]) {
      case '0': case '\0': case '7':  // a regular file
        if (found) return Err{std::string("the archive holds more than one file")};
        found = data;
        break;
      case '5': case 'x': case 'g': case 'L': case 'K':  // a folder, pax headers, GNU long names
        break;
      default:
        return Err{std::string("the archive holds an entry that is neither a file nor a folder")};
    }
    at += block + (*size + block - 1) / block * block;
  }
  if (!found) return Err{std::string("the archive holds no file")};
  return std::string(*found);
}

}  // namespace

Result<std::string> installer_from_package(std::string_view package) {
  if (is_installer(package)) return std::string(package);
  if (!is_gzip(package)) return Err{std::string("the package is neither an installer nor a .tar.gz archive")};
  auto tar = gunzip(package);
  if (!tar) return Err{std::move(tar).error()};
  auto file = only_file_of_tar(*tar);
  if (!file) return Err{std::move(file).error()};
  if (!is_installer(*file)) return Err{std::string("the file in the archive is no installer")};
  return file;
}

}  // namespace quorvel::update
