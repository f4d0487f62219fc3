/*
 * Finds embedded files by exact key and unpacks them, and gathers the policy hashes that go with a
 * page. Both lookups scan the table in order and leave it unchanged.
 */
#include "desktop/page_files.hpp"

#include <brotli/decode.h>

#include <array>
#include <memory>

namespace quorvel::desktop {

std::optional<std::vector<std::uint8_t>> brotli_decode(std::span<const std::uint8_t> stream) {
  // The unique_ptr destroys the decoder on every way out of the function.
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;

  std::vector<std::uint8_t> out;
  out.reserve(stream.size());
  std::array<std::uint8_t, 4096> buffer;
  // The decoder advances these two as it consumes input, so they live outside the loop, while the
  // output buffer is reused from its start each round.
  const std::uint8_t* next_in = stream.data();
  size_t available_in = stream.size();
  for (;;) {
    std::uint8_t* next_out = buffer.data();
    size_t available_out = buffer.size();
    const auto result =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // next_out now points just past the last byte written. The bytes are taken before the result
    // is examined because the final round can produce output too.
    out.insert(out.end(), buffer.data(), next_out);
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Bytes after the end of the stream mean the entry is not one stream.
        if (available_in != 0) return std::nullopt;
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        continue;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // the whole stream was given: it is truncated
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

std::optional<std::vector<std::uint8_t>> PageFiles::get_file(std::string_view key) const {
  for (const auto& file : table_->files) {
    if (file.key == key) return brotli_decode(file.brotli);
  }
  return std::nullopt;
}

std::vector<PolicyHash> PageFiles::hashes(std::string_view page) const {
  std::vector<PolicyHash> out(table_->global_hashes.begin(), table_->global_hashes.end());
  for (const auto& entry : table_->page_hashes) {
    if (entry.page == page) out.insert(out.end(), entry.hashes.begin(), entry.hashes.end());
  }
  return out;
}

}  // namespace quorvel::desktop
