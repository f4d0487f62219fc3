#include "update/installer_package.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>

namespace quorvel::update {
namespace {

constexpr std::size_t kBlock = 512;

bool is_installer(std::string_view bytes) { return bytes.starts_with("\x7f" "ELF") || bytes.starts_with("#!"); }
bool is_gzip(std::string_view bytes) { return bytes.starts_with("\x1f\x8b"); }

// "1 GiB", "64 KiB", "1000 bytes".
std::string amount(std::uint64_t bytes) {
  constexpr std::uint64_t kib = 1024;
  if (bytes % (kib * kib * kib) == 0) return std::to_string(bytes / (kib * kib * kib)) + " GiB";
  if (bytes % (kib * kib) == 0) return std::to_string(bytes / (kib * kib)) + " MiB";
  if (bytes % kib == 0) return std::to_string(bytes / kib) + " KiB";
  return std::to_string(bytes) + " bytes";
}

// Unpacks a gzip stream (members one after another, as gzip itself reads them) piece by piece
// into `sink`, which may stop it with an error of its own.
Status gunzip(std::string_view compressed, const std::function<Status(std::string_view)>& sink) {
  if (compressed.size() > UINT32_MAX) return Err{std::string("the archive is too large")};
  z_stream zs{};
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return Err{std::string("the archive cannot be unpacked")};
  char buffer[64 * 1024];
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  zs.avail_in = static_cast<uInt>(compressed.size());
  Status status;
  int rc = Z_OK;
  for (;;) {
    zs.next_out = reinterpret_cast<Bytef*>(buffer);
    zs.avail_out = sizeof buffer;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc == Z_OK || rc == Z_STREAM_END) {
      status = sink(std::string_view(buffer, sizeof buffer - zs.avail_out));
      if (!status) break;
    }
    if (rc == Z_STREAM_END) {
      if (zs.avail_in == 0) break;
      if (inflateReset(&zs) != Z_OK) break;  // the next member
      continue;
    }
    if (rc != Z_OK) break;
  }
  inflateEnd(&zs);
  if (!status) return status;
  if (rc != Z_STREAM_END) return Err{std::string("the archive is no complete .tar.gz")};
  return {};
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
  for (std::size_t i = 0; i < kBlock; ++i) sum += i >= 148 && i < 156 ? ' ' : static_cast<unsigned char>(header[i]);
  return sum == *stored;
}

// Walks a tar archive (ustar, pax or GNU) as it is unpacked and keeps the data of its one regular
// file, nothing else. Folders and the metadata entries of pax and GNU are passed over; links,
// devices and pipes are refused. Everything fed counts towards the limit, what follows the end
// marker included.
class OnlyFileOfTar {
 public:
  explicit OnlyFileOfTar(std::uint64_t limit) : limit_(limit) {}

  Status feed(std::string_view bytes) {
    if (bytes.size() > limit_ - fed_) return too_large();
    while (!bytes.empty() && !ended_) {
      if (data_left_ > 0 || padding_left_ > 0) {
        const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), data_left_ + padding_left_));
        const auto data = static_cast<std::size_t>(std::min<std::uint64_t>(take, data_left_));
        if (keep_) file_->append(bytes.substr(0, data));
        data_left_ -= data;
        padding_left_ -= take - data;
        fed_ += take;
        bytes.remove_prefix(take);
        continue;
      }
      const std::size_t take = std::min(bytes.size(), kBlock - header_.size());
      header_.append(bytes.substr(0, take));
      fed_ += take;
      bytes.remove_prefix(take);
      if (header_.size() < kBlock) continue;
      auto read = read_header();
      header_.clear();
      if (!read) return read;
    }
    fed_ += bytes.size();  // after the end marker
    return {};
  }

  // The file, once the whole archive has been fed.
  Result<std::string> finish() {
    if (data_left_ > 0) return Err{std::string("the archive is cut short")};
    if (!file_) return Err{std::string("the archive holds no file")};
    return std::move(*file_);
  }

 private:
  Status read_header() {
    if (header_.find_first_not_of('\0') == std::string::npos) {
      ended_ = true;  // the end marker: nothing after it is looked at
      return {};
    }
    if (!checksum_matches(header_)) return Err{std::string("the archive is no tar archive")};
    const auto size = octal(std::string_view(header_).substr(124, 12));
    if (!size) return Err{std::string("the archive is cut short")};
    // Refused before its data comes: what the entry declares must fit in what the limit leaves.
    const std::uint64_t padding = (kBlock - *size % kBlock) % kBlock;
    if (*size > limit_ - fed_ || padding > limit_ - fed_ - *size) return too_large();
    switch (header_[156]) {
      case '0': case '\0': case '7':  // a regular file
        if (file_) return Err{std::string("the archive holds more than one file")};
        file_.emplace();
        keep_ = true;
        break;
      case '5': case 'x': case 'g': case 'L': case 'K':  // a folder, pax headers, GNU long names
        keep_ = false;
        break;
      default:
        return Err{std::string("the archive holds an entry that is neither a file nor a folder")};
    }
    data_left_ = *size;
    padding_left_ = padding;
    return {};
  }

  Status too_large() const { return Err{"the archive unpacks to more than " + amount(limit_)}; }

  std::uint64_t limit_;
  std::uint64_t fed_ = 0;            // bytes walked so far
  std::string header_;              // the part of the next header that has come so far
  std::uint64_t data_left_ = 0;     // of the current entry's data
  std::uint64_t padding_left_ = 0;  // up to its next whole block
  bool keep_ = false;               // the current entry is the file
  bool ended_ = false;
  std::optional<std::string> file_;
};

}  // namespace

Result<std::string> installer_from_package(std::string_view package, std::uint64_t unpacked_limit) {
  if (is_installer(package)) return std::string(package);
  if (!is_gzip(package)) return Err{std::string("the package is neither an installer nor a .tar.gz archive")};
  OnlyFileOfTar tar(unpacked_limit);
  if (auto unpacked = gunzip(package, [&](std::string_view bytes) { return tar.feed(bytes); }); !unpacked) {
    return Err{std::move(unpacked).error()};
  }
  auto file = tar.finish();
  if (!file) return Err{std::move(file).error()};
  if (!is_installer(*file)) return Err{std::string("the file in the archive is no installer")};
  return file;
}

}  // namespace quorvel::update
