// Build tool: turns a page build folder into a C++ source that holds every file brotli-compressed,
// together with the script hashes that the served policy adds to script-src.
//
//   quorvel_embed <dist folder> <output .cpp> <table symbol>
//
// Hashes are taken from the final bytes: SHA-256 of every JavaScript file (netzfx.js first, the
// others by path), and per HTML page of the text of each of its inline scripts. The hashes are
// what make the web view ignore 'unsafe-inline', so a build without any script hash is refused.

#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/error_line.hpp"

namespace fs = std::filesystem;

namespace {

struct Input {
  std::string key;  // "/" + path relative to the dist folder
  std::string bytes;
};

[[noreturn]] void fail(const std::string& message) {
  quorvel::write_error_line({"quorvel_embed: ", message});
  std::exit(1);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string compress(const std::string& bytes, bool text) {
  std::string out(std::max<size_t>(BrotliEncoderMaxCompressedSize(bytes.size()), 16), '\0');
  size_t out_size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, text ? BROTLI_MODE_TEXT : BROTLI_MODE_GENERIC,
                             bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()), &out_size,
                             reinterpret_cast<uint8_t*>(out.data()))) {
    fail("brotli compression failed");
  }
  out.resize(out_size);
  return out;
}

// "'sha256-" + standard Base64 of the digest + "'".
std::string sha256_source(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digest_size = 0;
  if (!EVP_Digest(text.data(), text.size(), digest, &digest_size, EVP_sha256(), nullptr)) fail("SHA-256 failed");
  std::string b64(4 * ((digest_size + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()), digest, static_cast<int>(digest_size));
  b64.resize(static_cast<size_t>(n));
  return "'sha256-" + b64 + "'";
}

bool iequals_at(std::string_view s, size_t at, std::string_view word) {
  if (at + word.size() > s.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[at + i])) != word[i]) return false;
  }
  return true;
}

size_t ifind(std::string_view s, std::string_view word, size_t from) {
  for (size_t i = from; i + word.size() <= s.size(); ++i) {
    if (iequals_at(s, i, word)) return i;
  }
  return std::string_view::npos;
}

// The texts of the inline scripts of an HTML document: every <script> element without a src
// attribute, from the end of its opening tag to "</script".
std::vector<std::string_view> inline_scripts(std::string_view html) {
  std::vector<std::string_view> scripts;
  size_t at = 0;
  while ((at = ifind(html, "<script", at)) != std::string_view::npos) {
    size_t p = at + 7;
    if (p < html.size() && !std::isspace(static_cast<unsigned char>(html[p])) && html[p] != '>' && html[p] != '/') {
      at = p;
      continue;
    }
    // Walk the attributes, honouring quotes, to the end of the opening tag.
    bool has_src = false;
    while (p < html.size() && html[p] != '>') {
      if (std::isspace(static_cast<unsigned char>(html[p])) || html[p] == '/') {
        ++p;
        continue;
      }
      size_t name_start = p;
      while (p < html.size() && !std::isspace(static_cast<unsigned char>(html[p])) && html[p] != '=' &&
             html[p] != '>') {
        ++p;
      }
      std::string name(html.substr(name_start, p - name_start));
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      if (name == "src") has_src = true;
      while (p < html.size() && std::isspace(static_cast<unsigned char>(html[p]))) ++p;
      if (p < html.size() && html[p] == '=') {
        ++p;
        while (p < html.size() && std::isspace(static_cast<unsigned char>(html[p]))) ++p;
        if (p < html.size() && (html[p] == '"' || html[p] == '\'')) {
          size_t close = html.find(html[p], p + 1);
          if (close == std::string_view::npos) fail("unterminated attribute in a script tag");
          p = close + 1;
        } else {
          while (p < html.size() && !std::isspace(static_cast<unsigned char>(html[p])) && html[p] != '>') ++p;
        }
      }
    }
    if (p >= html.size()) fail("unterminated script tag");
    size_t body = p + 1;
    size_t end = ifind(html, "</script", body);
    if (end == std::string_view::npos) fail("script element without </script>");
    if (!has_src) scripts.push_back(html.substr(body, end - body));
    at = end + 8;
  }
  return scripts;
}

// A C++ string literal of `s`; bytes outside printable ASCII become three-digit octal escapes.
std::string cpp_literal(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7f || c == '?') {
      const char esc[] = {'\\', static_cast<char>('0' + (u >> 6)), static_cast<char>('0' + ((u >> 3) & 7)),
                          static_cast<char>('0' + (u & 7)), 0};
      out += esc;
      continue;
    }
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) fail("usage: quorvel_embed <dist folder> <output .cpp> <table symbol>");
  const fs::path dist = argv[1];
  const fs::path output = argv[2];
  const std::string symbol = argv[3];
  if (!fs::is_directory(dist)) fail(dist.string() + " is not a folder: build the page first");

  std::vector<Input> inputs;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    inputs.push_back({"/" + fs::relative(entry.path(), dist).generic_string(), read_file(entry.path())});
  }
  std::sort(inputs.begin(), inputs.end(), [](const Input& a, const Input& b) { return a.key < b.key; });
  if (std::none_of(inputs.begin(), inputs.end(), [](const Input& i) { return i.key == "/index.html"; })) {
    fail(dist.string() + " holds no index.html");
  }

  std::vector<std::string> global_hashes;
  for (const auto& in : inputs) {
    if (in.key == "/netzfx.js") global_hashes.insert(global_hashes.begin(), sha256_source(in.bytes));
  }
  for (const auto& in : inputs) {
    if (ends_with(in.key, ".js") && in.key != "/netzfx.js") global_hashes.push_back(sha256_source(in.bytes));
  }

  std::ostringstream out;
  out << "// Generated by quorvel_embed from the page build; do not edit.\n"
         "#include \"desktop/page_file_table.hpp\"\n\n"
         "namespace quorvel::desktop {\nnamespace {\n\n";

  size_t script_hashes = global_hashes.size();
  std::vector<std::pair<std::string, size_t>> pages;  // key, index of its hash array
  for (size_t i = 0; i < inputs.size(); ++i) {
    const auto& in = inputs[i];
    const bool text = ends_with(in.key, ".html") || ends_with(in.key, ".js") || ends_with(in.key, ".css") ||
                      ends_with(in.key, ".svg") || ends_with(in.key, ".json");
    const std::string packed = compress(in.bytes, text);
    out << "// " << in.key << ": " << in.bytes.size() << " bytes, " << packed.size() << " stored\n";
    out << "constexpr std::uint8_t file_" << i << "[] = {";
    for (size_t b = 0; b < packed.size(); ++b) {
      if (b % 24 == 0) out << "\n";
      out << static_cast<unsigned>(static_cast<unsigned char>(packed[b])) << ',';
    }
    out << "\n};\n";
    if (ends_with(in.key, ".html")) {
      const auto scripts = inline_scripts(in.bytes);
      if (!scripts.empty()) {
        out << "constexpr PolicyHash page_" << pages.size() << "[] = {\n";
        for (auto s : scripts) out << "    {HashKind::script, " << cpp_literal(sha256_source(s)) << "},\n";
        out << "};\n";
        script_hashes += scripts.size();
        pages.emplace_back(in.key, pages.size());
      }
    }
  }
  if (script_hashes == 0) fail("the page has no script to hash; without a hash 'unsafe-inline' would apply");

  out << "\nconstexpr EmbeddedFile files[] = {\n";
  for (size_t i = 0; i < inputs.size(); ++i) out << "    {" << cpp_literal(inputs[i].key) << ", file_" << i << "},\n";
  out << "};\n";
  if (!global_hashes.empty()) {
    out << "constexpr PolicyHash global_hashes[] = {\n";
    for (const auto& h : global_hashes) out << "    {HashKind::script, " << cpp_literal(h) << "},\n";
    out << "};\n";
  }
  if (!pages.empty()) {
    out << "constexpr PageHashes page_hashes[] = {\n";
    for (const auto& [key, index] : pages) out << "    {" << cpp_literal(key) << ", page_" << index << "},\n";
    out << "};\n";
  }
  out << "\n}  // namespace\n\nextern const PageFileTable " << symbol << ";\n"
      << "const PageFileTable " << symbol << "{files, " << (global_hashes.empty() ? "{}" : "global_hashes") << ", "
      << (pages.empty() ? "{}" : "page_hashes") << "};\n\n}  // namespace quorvel::desktop\n";

  std::ofstream file(output, std::ios::binary | std::ios::trunc);
  if (!file || !(file << out.str())) fail("cannot write " + output.string());
  return 0;
}
