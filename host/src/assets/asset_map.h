#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kavrim::assets {

// One packed file: its absolute path in the page's URL space and its Brotli-compressed bytes.
struct PackedAsset {
  std::string_view path;
  std::span<const unsigned char> compressed;
  // Size once decompressed, when the packer recorded it: the answer is then decoded in one pass into
  // a buffer of the right size.
  std::size_t size = 0;
};

// A decompressed answer for one request.
struct Asset {
  std::string path;  // the path that was actually served (may be the index fallback)
  std::string content_type;
  std::vector<unsigned char> bytes;
};

// Immutable view over a table of packed assets, found by an index lookup.
class AssetMap {
 public:
  // Finds an entry's position by its path (the build's perfect hash); a position whose entry has
  // another path counts as not found.
  using IndexLookup = std::optional<std::size_t> (*)(std::string_view path);

  AssetMap(std::span<const PackedAsset> entries, IndexLookup lookup);

  // The decompressed bytes at exactly `path`, or nothing.
  [[nodiscard]] std::optional<std::vector<unsigned char>> assetFor(std::string_view path) const;

  // What the web view is answered for a request: the exact asset, else "/index.html".
  [[nodiscard]] std::optional<Asset> serve(std::string_view request_path) const;

  [[nodiscard]] std::size_t size() const { return entries_.size(); }

 private:
  [[nodiscard]] const PackedAsset* find(std::string_view path) const;
  std::span<const PackedAsset> entries_;
  IndexLookup lookup_;
};

// Brotli-decompresses a whole buffer; nothing when the data is corrupt.
// With `expected_size`, data that does not decode to exactly that many bytes counts as corrupt.
std::optional<std::vector<unsigned char>> brotliDecompress(std::span<const unsigned char> compressed,
                                                           std::size_t expected_size = 0);

}  // namespace kavrim::assets
