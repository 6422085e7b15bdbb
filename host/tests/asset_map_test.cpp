/*
 * Tests AssetMap, which looks a path up through an index function, decompresses the Brotli entry
 * it finds and falls back to /index.html. It also tests contentTypeFor, the packed front end of
 * this build and brotliDecompress. The fixture packs three entries and pairs them with
 * fixtureIndex, a hand-written lookup that also returns an out-of-range index and an index
 * belonging to another path, so the map's own checks on each index are exercised. assetFor returns
 * bytes only for an exact, intact entry, and serve adds the page fallback and the content type.
 */
#include "assets/asset_map.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/content_type.h"

namespace kavrim::assets {
namespace {

// size goes in as the buffer's capacity and comes back as the number of bytes written, so the
// resize trims the vector to the compressed stream.
std::vector<unsigned char> pack(const std::string& text) {
  std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(text.size()) + 64);
  size_t size = out.size();
  BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const uint8_t*>(text.data()), &size, out.data());
  out.resize(size);
  return out;
}

std::string text(const std::vector<unsigned char>& bytes) { return {bytes.begin(), bytes.end()}; }

// Stands in for the build's perfect hash over the fixture's table. It also answers two paths
// wrongly, as a hash does for keys it was not built from: one past the table, one onto another entry.
std::optional<std::size_t> fixtureIndex(std::string_view path) {
  // The first three slots match the entries' positions; "/past-the-end.js" gives 3, one past the
  // last of the three entries, and "/collides.js" gives 0, the slot of "/assets/index.css".
  constexpr std::pair<std::string_view, std::size_t> kSlots[] = {
      {"/assets/index.css", 0}, {"/broken.js", 1}, {"/index.html", 2}, {"/past-the-end.js", 3}, {"/collides.js", 0}};
  for (const auto& [slot, index] : kSlots) {
    if (slot == path) {
      return index;
    }
  }
  return std::nullopt;
}

class AssetMapTest : public ::testing::Test {
 protected:
  // Members initialise in declaration order, so these vectors exist before entries_ and map_ are
  // built from them.
  std::vector<unsigned char> css_ = pack("body{}");
  std::vector<unsigned char> index_ = pack("<!doctype html>");
  // Bytes the map cannot decompress, so this entry is never served as itself.
  std::vector<unsigned char> corrupt_ = {1, 2, 3, 4};
  std::vector<PackedAsset> entries_ = {
      {"/assets/index.css", css_},
      {"/broken.js", corrupt_},
      {"/index.html", index_},
  };
  AssetMap map_{entries_, &fixtureIndex};
};

TEST_F(AssetMapTest, ExactPathIsDecompressed) {
  auto bytes = map_.assetFor("/assets/index.css");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(text(*bytes), "body{}");
  // A path the index does not know yields an empty optional rather than the page; only serve falls
  // back.
  EXPECT_FALSE(map_.assetFor("/assets/missing.css"));
}

TEST_F(AssetMapTest, AnIndexThatNamesAnotherEntryFindsNothing) {
  EXPECT_FALSE(map_.assetFor("/past-the-end.js"));
  // Both paths get an index, yet neither finds an entry: the map refuses an index past the end and
  // one whose entry carries a different path, and serve then hands out the page.
  EXPECT_FALSE(map_.assetFor("/collides.js"));
  EXPECT_EQ(map_.serve("/collides.js")->path, "/index.html");
  // With no index function at all, even a packed path is not found.
  const AssetMap without_index(entries_, nullptr);
  EXPECT_FALSE(without_index.assetFor("/index.html"));
}

TEST_F(AssetMapTest, ServesPageForRoutesAndUnknownPaths) {
  // The root, an empty path, a client-side route, a route with a query and a nested route all
  // receive the page with the HTML type.
  for (const char* path : {"/", "", "/register", "/login?x=1", "/channels/a/b"}) {
    auto asset = map_.serve(path);
    ASSERT_TRUE(asset) << path;
    EXPECT_EQ(asset->path, "/index.html") << path;
    EXPECT_EQ(asset->content_type, "text/html; charset=utf-8") << path;
  }
  // The query string is ignored for the lookup, so the stylesheet itself is served with its CSS
  // type.
  auto css = map_.serve("/assets/index.css?v=2");
  ASSERT_TRUE(css);
  EXPECT_EQ(css->content_type, "text/css; charset=utf-8");
}

TEST_F(AssetMapTest, CorruptEntryIsNotServedAsItself) {
  EXPECT_FALSE(map_.assetFor("/broken.js"));
  // An entry that fails to decompress counts as missing, so serve answers with the page instead.
  EXPECT_EQ(map_.serve("/broken.js")->path, "/index.html");
}

TEST(ContentType, ByExtension) {
  EXPECT_EQ(contentTypeFor("/a.wasm"), "application/wasm");
  EXPECT_EQ(contentTypeFor("/game-logos/lol.png"), "image/png");
  EXPECT_EQ(contentTypeFor("/assets/dm-sans-latin-wght-normal-Xz1IZZA0.woff2"), "font/woff2");
  EXPECT_EQ(contentTypeFor("/assets/exo-2-latin.woff"), "font/woff");
  // The type follows the final extension, so ".tar.gz" maps to application/gzip, while an unknown
  // extension or none at all gets application/octet-stream.
  EXPECT_EQ(contentTypeFor("/deepfilter/v2/models/DeepFilterNet3_onnx.tar.gz"), "application/gzip");
  EXPECT_EQ(contentTypeFor("/favicon.ico"), "image/x-icon");
  EXPECT_EQ(contentTypeFor("/x.unknown"), "application/octet-stream");
  EXPECT_EQ(contentTypeFor("/noext"), "application/octet-stream");
}

}  // namespace
}  // namespace kavrim::assets

#include "assets/embedded_assets.h"

namespace kavrim::assets {
namespace {

// The packed front end of this build: the perfect hash finds every entry at its own position.
TEST(EmbeddedAssets, PerfectHashFindsEveryPackedPath) {
  const auto entries = embeddedAssets();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Every packed path must hash to its own position in embeddedAssets(), and unknown, empty and
    // "#none" paths must find no index.
    EXPECT_EQ(embeddedAssetIndex(entries[i].path), i) << entries[i].path;
  }
  EXPECT_FALSE(embeddedAssetIndex("/no/such/file.js"));
  EXPECT_FALSE(embeddedAssetIndex(""));
  EXPECT_FALSE(embeddedAssetIndex("#none"));
  // The page check runs only when the build packed entries, since an empty table has no
  // /index.html to serve.
  if (!entries.empty()) {
    const auto map = embeddedAssetMap();
    const auto page = map.serve("/register");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->path, "/index.html");
    EXPECT_NE(std::string(page->bytes.begin(), page->bytes.end()).find("<html"), std::string::npos);
  }
}

}  // namespace
}  // namespace kavrim::assets

namespace kavrim::assets {
namespace {

TEST(BrotliDecompress, RecordedSizeMustMatch) {
  const std::string text(100000, 'k');
  std::vector<unsigned char> packed(BrotliEncoderMaxCompressedSize(text.size()) + 64);
  size_t size = packed.size();
  BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const uint8_t*>(text.data()), &size, packed.data());
  packed.resize(size);
  // brotliDecompress succeeds when given the exact decompressed size or no size at all; a size one
  // below or one above the true 100000 bytes makes it return nothing.
  EXPECT_EQ(brotliDecompress(packed, text.size())->size(), text.size());
  EXPECT_EQ(brotliDecompress(packed)->size(), text.size());
  EXPECT_FALSE(brotliDecompress(packed, text.size() - 1));
  EXPECT_FALSE(brotliDecompress(packed, text.size() + 1));
}

}  // namespace
}  // namespace kavrim::assets
