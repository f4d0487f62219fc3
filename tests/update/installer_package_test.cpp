// Taking the installer out of a verified package, above all out of a .tar.gz whose unpacked size
// is held to a limit while it is unpacked.
#include "update/installer_package.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace quorvel::update {
namespace {

constexpr std::string_view installer = "#!/bin/sh\necho installed\n";
constexpr std::uint64_t KiB = 1024;

// One ustar entry: its header, declaring `declared` bytes (the data's size when not given), then
// the data padded to whole blocks.
std::string tar_entry(const std::string& name, char type, std::string_view data,
                      std::optional<std::uint64_t> declared = std::nullopt) {
  std::string header(512, '\0');
  const auto field = [&](std::size_t at, std::size_t width, std::uint64_t value) {
    std::snprintf(header.data() + at, width, "%0*llo", static_cast<int>(width - 1),
                  static_cast<unsigned long long>(value));
  };
  header.replace(0, name.size(), name);
  field(100, 8, 0755);
  field(108, 8, 0);
  field(116, 8, 0);
  field(124, 12, declared.value_or(data.size()));
  field(136, 12, 0);
  header[156] = type;
  header.replace(257, 8, std::string("ustar\0" "00", 8));
  header.replace(148, 8, 8, ' ');
  unsigned sum = 0;
  for (const unsigned char c : header) sum += c;
  std::snprintf(header.data() + 148, 8, "%06o", sum);
  std::string data_blocks(data);
  data_blocks.resize((data.size() + 511) / 512 * 512, '\0');
  return header + data_blocks;
}

const std::string end_of_archive(1024, '\0');

std::string gzip(std::string_view bytes) {
  z_stream zs{};
  EXPECT_EQ(deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&zs, bytes.size()), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zs.avail_in = static_cast<uInt>(bytes.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// An installer padded with `size` bytes in all (blank lines after the script).
std::string installer_of_size(std::size_t size) {
  std::string bytes(installer);
  bytes.resize(size, '\n');
  return bytes;
}

// What came out, shortly: the installer's size and its first line, or the error.
std::string described(const Result<std::string>& unpacked) {
  if (!unpacked) return unpacked.error();
  return "an installer of " + std::to_string(unpacked->size()) + " bytes: " + unpacked->substr(0, unpacked->find('\n'));
}

TEST(InstallerPackage, ArchiveIsUnpackedWithinItsLimitAndRefusedBeyondIt) {
  const std::uint64_t limit = 64 * KiB;
  const std::string too_large = "the archive unpacks to more than 64 KiB";
  // A folder, the installer's header and the end marker take four blocks of the limit.
  const std::string fits = installer_of_size(limit - 4 * 512);
  const std::string one_block_more = installer_of_size(limit - 3 * 512 + 1);
  const struct {
    const char* name;
    std::string tar;
    std::string expected;
  } cases[] = {
      {"one installer", tar_entry("quorvel-installer", '0', installer) + end_of_archive,
       "an installer of 25 bytes: #!/bin/sh"},
      {"in a folder, to the last byte allowed",
       tar_entry("q/", '5', "") + tar_entry("q/quorvel-installer", '0', fits) + end_of_archive,
       "an installer of 63488 bytes: #!/bin/sh"},
      {"a block more", tar_entry("quorvel-installer", '0', one_block_more) + end_of_archive, too_large},
      // Refused at its header: a small archive that says its file is larger never gets to fill
      // the memory.
      {"file declared larger", tar_entry("quorvel-installer", '0', installer, limit), too_large},
      {"file declared in the tebibytes", tar_entry("quorvel-installer", '0', installer, std::uint64_t{1} << 40),
       too_large},
      {"zeros after the end", tar_entry("quorvel-installer", '0', installer) + std::string(limit, '\0'), too_large},
      {"endless folders", [&] {
         std::string tar;
         while (tar.size() <= limit) tar += tar_entry("q/", '5', "");
         return tar;
       }(),
       too_large},
  };
  for (const auto& c : cases) EXPECT_EQ(described(installer_from_package(gzip(c.tar), limit)), c.expected) << c.name;
}

TEST(InstallerPackage, ArchivesAreHeldToOneGibibyteByDefault) {
  // Told by the declared size alone: the data itself never comes.
  const std::uint64_t gib = std::uint64_t{1} << 30;
  const auto unpacked = [](std::uint64_t declared) {
    return described(installer_from_package(gzip(tar_entry("quorvel-installer", '0', installer, declared))));
  };
  EXPECT_EQ(unpacked(gib - 512), "the archive is cut short");
  EXPECT_EQ(unpacked(gib - 511), "the archive unpacks to more than 1 GiB");
}

TEST(InstallerPackage, PackagesThatHoldNoSingleInstallerAreRefused) {
  const struct {
    const char* name;
    std::string package;
    std::string error;
  } cases[] = {
      {"plain text", "Nur ein Text.\n", "the package is neither an installer nor a .tar.gz archive"},
      {"two files",
       gzip(tar_entry("a", '0', installer) + tar_entry("b", '0', installer) + end_of_archive),
       "the archive holds more than one file"},
      {"a link", gzip(tar_entry("a", '2', "") + end_of_archive),
       "the archive holds an entry that is neither a file nor a folder"},
      {"only a folder", gzip(tar_entry("q/", '5', "") + end_of_archive), "the archive holds no file"},
      {"no installer inside", gzip(tar_entry("a", '0', "text\n") + end_of_archive), "the file in the archive is no installer"},
      {"data missing", gzip(tar_entry("a", '0', installer).substr(0, 512)), "the archive is cut short"},
      {"bad checksum", gzip(std::string(1, 'x') + tar_entry("a", '0', installer).substr(1)), "the archive is no tar archive"},
      {"gzip cut off", gzip(tar_entry("a", '0', installer) + end_of_archive).substr(0, 30),
       "the archive is no complete .tar.gz"},
  };
  for (const auto& c : cases) EXPECT_EQ(described(installer_from_package(c.package)), c.error) << c.name;
}

}  // namespace
}  // namespace quorvel::update
