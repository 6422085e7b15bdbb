/*
 * Serves the page's files from a compiled-in table of Brotli-compressed entries. An index lookup
 * finds an entry, its stored path confirms the match, and its bytes are decompressed again on
 * every request. A request that names no readable file falls back to /index.html.
 */
#include "assets/asset_map.h"

#include <brotli/decode.h>

#include "assets/content_type.h"

namespace kavrim::assets {

AssetMap::AssetMap(std::span<const PackedAsset> entries, IndexLookup lookup) : entries_(entries), lookup_(lookup) {}

const PackedAsset* AssetMap::find(std::string_view path) const {
  const auto index = lookup_ != nullptr ? lookup_(path) : std::nullopt;
  // The lookup may answer a position for any path, so both the bounds check and the path
  // comparison are needed; a null lookup finds nothing.
  return index && *index < entries_.size() && entries_[*index].path == path ? &entries_[*index] : nullptr;
}

std::optional<std::vector<unsigned char>> AssetMap::assetFor(std::string_view path) const {
  const PackedAsset* entry = find(path);
  if (entry == nullptr) {
    return std::nullopt;
  }
  return brotliDecompress(entry->compressed, entry->size);
}

std::optional<Asset> AssetMap::serve(std::string_view request_path) const {
  // Query and fragment never name a different file.
  const auto cut = request_path.find_first_of("?#");
  std::string_view path = request_path.substr(0, cut);
  if (path.empty() || path == "/") {
    path = "/index.html";
  }
  std::string_view served = path;
  // Corrupt data counts the same as a missing file and also falls back. Example:
  // "/app/settings?tab=2" becomes "/app/settings", is not found, and is answered with /index.html
  // as text/html.
  auto bytes = assetFor(path);
  if (!bytes) {
    served = "/index.html";
    bytes = assetFor(served);
  }
  if (!bytes) {
    return std::nullopt;
  }
  return Asset{std::string(served), std::string(contentTypeFor(served)), std::move(*bytes)};
}

std::optional<std::vector<unsigned char>> brotliDecompress(std::span<const unsigned char> compressed,
                                                           std::size_t expected_size) {
  // A size of 0 means none was recorded and takes the streaming path below. With a known size, one
  // call decodes straight into an exact buffer; `decoded` goes in as the capacity and comes out as
  // the number of bytes written.
  if (expected_size > 0) {
    std::vector<unsigned char> out(expected_size);
    size_t decoded = out.size();
    if (BrotliDecoderDecompress(compressed.size(), compressed.data(), &decoded, out.data()) !=
            BROTLI_DECODER_RESULT_SUCCESS ||
        decoded != expected_size) {
      return std::nullopt;
    }
    return out;
  }
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (state == nullptr) {
    return std::nullopt;
  }
  std::vector<unsigned char> out;
  std::vector<unsigned char> chunk(64 * 1024);
  size_t available_in = compressed.size();
  const uint8_t* next_in = compressed.data();
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  // Streaming decodes 64 KiB at a time. Truncated input ends the loop with NEEDS_MORE_INPUT and is
  // reported as corrupt.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    size_t available_out = chunk.size();
    uint8_t* next_out = chunk.data();
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
    out.insert(out.end(), chunk.data(), next_out);
  }
  BrotliDecoderDestroyInstance(state);
  if (result != BROTLI_DECODER_RESULT_SUCCESS) {
    return std::nullopt;
  }
  return out;
}

}  // namespace kavrim::assets
