/*
 * Exercises the JPEG encoder, the triangle-filter scaler and the PNG thumbnail maker by decoding
 * their output with the libjpeg and libpng readers from the test support header. Inputs are
 * TestImage pictures in the capture layout, either the three-region pattern or random bytes. The
 * checks compare decoded sizes, markers, quantization tables and sampled colours within a JPEG
 * tolerance. The striping test also compares multi-threaded output against a one-thread encoder,
 * pixel for pixel.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "capture/image_scale.h"
#include "capture/jpeg_encoder.h"
#include "capture/thumbnail.h"
#include "image_test_support.h"

namespace kavrim::capture {
namespace {

using testing::decodeJpeg;
using testing::decodePngDataUrl;
using testing::JpegTables;
using testing::TestImage;

// Left half red, right half blue, a green bar across the top quarter.
TestImage pattern(std::uint32_t width, std::uint32_t height) {
  // The bar height and the half split use integer division, so for odd sizes the region boundaries
  // are floored.
  TestImage image(width, height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      if (y < height / 4) {
        image.set(x, y, 0, 200, 0);
      } else if (x < width / 2) {
        image.set(x, y, 220, 20, 20);
      } else {
        image.set(x, y, 20, 20, 220);
      }
    }
  }
  return image;
}

void expectClose(std::array<int, 3> actual, std::array<int, 3> expected, int tolerance, const std::string& where) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(actual[c], expected[c], tolerance) << where << " channel " << c;
}

TEST(JpegEncoder, WritesBaselineJfifAtFullSizeWithQuality85Tables) {
  const TestImage image = pattern(640, 360);
  JpegEncoder encoder;
  const auto bytes = encoder.encode(image.view());
  // Leaves room for the start and end markers checked below.
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xD8);
  EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
  EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);
  // SOF0: baseline sequential DCT.
  bool baseline = false;
  // Any 0xFF 0xC0 pair counts. That is enough, because entropy-coded data follows each 0xFF byte
  // with a zero.
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) baseline = baseline || (bytes[i] == 0xFF && bytes[i + 1] == 0xC0);
  EXPECT_TRUE(baseline);

  JpegTables tables;
  const auto decoded = decodeJpeg(bytes, &tables);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 640u);
  EXPECT_EQ(decoded->height, 360u);
  EXPECT_EQ(decoded->components, 3);
  EXPECT_TRUE(decoded->jfif);
  EXPECT_FALSE(decoded->progressive);
  ASSERT_EQ(tables.tables.size(), 2u);
  // Both tables must equal the standard ones scaled for quality 85.
  EXPECT_EQ(tables.tables[0], testing::scaledBy30(testing::kStandardLuminance));
  EXPECT_EQ(tables.tables[1], testing::scaledBy30(testing::kStandardChrominance));

  // The samples sit well inside each region: y 20 is in the 90-row green bar, and x 100 and x 500
  // lie on either side of the split at 320.
  expectClose(decoded->at(320, 20), {0, 200, 0}, 12, "green bar");
  expectClose(decoded->at(100, 200), {220, 20, 20}, 12, "red half");
  expectClose(decoded->at(500, 300), {20, 20, 220}, 12, "blue half");
}

TEST(JpegEncoder, ReusedEncoderHandlesSizeChangesAndPaddedRows) {
  JpegEncoder encoder;
  for (const auto& [w, h] : {std::pair{33u, 17u}, std::pair{1920u, 1080u}, std::pair{1u, 1u}}) {
    // Rows padded beyond the pixels, as X hands them over.
    const std::size_t stride = w * 4 + 64;
    std::vector<std::uint8_t> pixels(stride * h, 0x80);
    const auto bytes = encoder.encode({pixels.data(), w, h, stride});
    const auto decoded = decodeJpeg(bytes);
    ASSERT_TRUE(decoded) << w << "x" << h;
    EXPECT_EQ(decoded->width, w);
    EXPECT_EQ(decoded->height, h);
  }
  // A null, zero-sized view encodes to nothing.
  EXPECT_TRUE(encoder.encode({nullptr, 0, 0, 0}).empty());
}

TEST(JpegEncoder, NoisyFrameLargerThanTheReserveIsComplete) {
  TestImage image(1920, 1080);
  // A fixed seed makes the noise, and so the output size, repeat from run to run.
  std::srand(7);
  for (auto& byte : image.pixels) byte = static_cast<std::uint8_t>(std::rand());
  JpegEncoder encoder;
  const auto bytes = encoder.encode(image.view());
  // Random pixels compress poorly, so the output is over 200 000 bytes and must be written out in
  // full rather than cut at an initial buffer size.
  EXPECT_GT(bytes.size(), 200000u);
  const auto decoded = decodeJpeg(bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 1920u);
}

TEST(JpegEncoder, StripsOnSeveralThreadsDecodeToTheSamePixelsAsOneStrip) {
  // 1001x777 and 640x256 do not split into equal strips, which tests the remainders.
  for (const auto [w, h] : {std::pair{1920u, 1080u}, std::pair{1001u, 777u}, std::pair{640u, 256u}}) {
    TestImage image(w, h);
    std::srand(11);
    // Red and green ramp along x and y, and blue is noise plus 40-pixel columns that alternate by
    // 150, so a seam between strips would show in the decoded pixels.
    for (std::uint32_t y = 0; y < h; ++y)
      for (std::uint32_t x = 0; x < w; ++x)
        image.set(x, y, static_cast<std::uint8_t>(x * 255 / w), static_cast<std::uint8_t>(y * 255 / h),
                  static_cast<std::uint8_t>(std::rand() % 64 + (x / 40 % 2) * 150));
    // The reference: the same image encoded as one strip.
    JpegEncoder single(1);
    for (unsigned threads : {2u, 3u, 4u}) {
      JpegEncoder striped(threads);
      const auto bytes = striped.encode(image.view());
      JpegTables tables;
      const auto decoded = decodeJpeg(bytes, &tables);
      ASSERT_TRUE(decoded) << w << "x" << h << " on " << threads;
      EXPECT_EQ(decoded->width, w);
      EXPECT_EQ(decoded->height, h);
      EXPECT_FALSE(decoded->progressive);
      EXPECT_TRUE(decoded->jfif);
      EXPECT_EQ(tables.tables[0], testing::scaledBy30(testing::kStandardLuminance));
      // The decoded bytes must be identical, not just close, to the one-strip encoding.
      EXPECT_EQ(decoded->rgb, decodeJpeg(single.encode(image.view()))->rgb) << w << "x" << h << " on " << threads;
    }
  }
}

TEST(TriangleScale, KeepsSolidColoursAndAveragesFineDetail) {
  TestImage solid(1000, 500);
  solid.fill(10, 120, 250);
  // Scales 1000x500 down to 240x120; RgbImage holds 3 bytes per pixel.
  const RgbImage scaled = scaleTriangle(solid.view(), {240, 120});
  ASSERT_EQ(scaled.pixels.size(), 240u * 120 * 3);
  for (std::size_t i = 0; i < scaled.pixels.size(); i += 3) {
    // A solid colour must come through exactly, with no rounding drift from the filter weights.
    ASSERT_EQ(scaled.pixels[i], 10);
    ASSERT_EQ(scaled.pixels[i + 1], 120);
    ASSERT_EQ(scaled.pixels[i + 2], 250);
  }

  // One-pixel stripes reduced 4× blend to grey instead of aliasing to one of the two colours.
  TestImage stripes(960, 40);
  for (std::uint32_t y = 0; y < 40; ++y)
    for (std::uint32_t x = 0; x < 960; ++x) x % 2 == 0 ? stripes.set(x, y, 0, 0, 0) : stripes.set(x, y, 255, 255, 255);
  const RgbImage grey = scaleTriangle(stripes.view(), {240, 10});
  // Black and white one-pixel stripes 960 wide are reduced to 240, so each output pixel averages
  // several stripes and lands near 128.
  for (std::size_t i = 0; i < grey.pixels.size(); ++i) ASSERT_NEAR(grey.pixels[i], 128, 20) << i;
}

TEST(TriangleScale, SameSizeIsAnExactCopy) {
  const TestImage image = pattern(64, 48);
  const RgbImage copy = scaleTriangle(image.view(), {64, 48});
  for (std::uint32_t y = 0; y < 48; ++y) {
    for (std::uint32_t x = 0; x < 64; ++x) {
      const std::uint8_t* src = image.pixels.data() + (y * 64 + x) * 4;
      const std::uint8_t* out = copy.pixels.data() + (y * 64 + x) * 3;
      // The output is RGB and the input is BGRX, so red comes from byte 2 and blue from byte 0.
      // Equal sizes leave the values untouched.
      ASSERT_EQ(out[0], src[2]);
      ASSERT_EQ(out[1], src[1]);
      ASSERT_EQ(out[2], src[0]);
    }
  }
}

TEST(Thumbnail, IsAPngDataUrlNoWiderThan240) {
  const TestImage wide = pattern(1280, 800);
  const std::string url = makeThumbnail(wide.view());
  ASSERT_EQ(url.rfind("data:image/png;base64,", 0), 0u);
  const auto png = decodePngDataUrl(url);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 240u);
  EXPECT_EQ(png->height, 150u);
  // Point (40, 100) in the 240x150 thumbnail lies below the bar (150 / 4 = 37 rows) and left of
  // the split at 120, so it is red.
  const std::uint8_t* red = png->rgb.data() + (100 * 240 + 40) * 3;
  EXPECT_NEAR(red[0], 220, 3);
  EXPECT_NEAR(red[2], 20, 3);

  // At 200 wide the image is under 240, so it is not scaled.
  const TestImage small = pattern(200, 120);
  const auto unscaled = decodePngDataUrl(makeThumbnail(small.view()));
  ASSERT_TRUE(unscaled);
  EXPECT_EQ(unscaled->width, 200u);
  EXPECT_EQ(unscaled->height, 120u);
}

TEST(Thumbnail, IsEmptyWhenThereIsNoPicture) {
  // No image and a null view both give an empty string rather than an empty data URL.
  EXPECT_EQ(makeThumbnail(std::nullopt), "");
  EXPECT_EQ(makeThumbnail(ImageView{nullptr, 0, 0, 0}), "");
}

}  // namespace
}  // namespace kavrim::capture
