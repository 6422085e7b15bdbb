/*
 * Test helpers that read encoder output back with libjpeg and libpng. TestImage builds pictures in
 * the capture's four-byte-per-pixel layout and hands them out as an ImageView. decodeJpeg reports
 * the size, component count, JFIF and progressive flags and quantization tables alongside the RGB
 * pixels. decodePngDataUrl checks the data-URL prefix, decodes the base64 and reads RGB. The
 * standard tables, run through scaledBy30, give the values a quality-85 JPEG is expected to carry.
 */
#pragma once

// Decoders the tests read our output back with: libjpeg and libpng, independent of the encoders under test.

// clang-format off
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <glib.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "capture/capture_backend.h"

namespace kavrim::capture::testing {

struct Decoded {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int components = 0;
  bool progressive = false;
  bool jfif = false;
  std::vector<std::uint8_t> rgb;  // width × height × 3

  // Returns one pixel as ints, so tests can compare with EXPECT_NEAR and use -1 as a failure
  // marker.
  std::array<int, 3> at(std::uint32_t x, std::uint32_t y) const {
    const std::uint8_t* p = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    return {p[0], p[1], p[2]};
  }
};

// base must stay the first member: libjpeg hands back a pointer to it, and jumpOnError casts that
// pointer to the whole struct.
struct JpegErrors {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// Replaces libjpeg's default error exit, which ends the process, with a jump back into decodeInto.
inline void jumpOnError(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1); }

// Quantization tables in natural (row-major) order, as the decoder read them from the DQT markers.
struct JpegTables {
  std::vector<std::array<std::uint16_t, 64>> tables;
};

inline bool decodeInto(const std::vector<std::uint8_t>& bytes, Decoded& out, JpegTables& tables) {
  jpeg_decompress_struct cinfo;
  JpegErrors errors;
  cinfo.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = jumpOnError;
  // Any libjpeg error after this point lands back here; the decoder is destroyed and the bytes are
  // reported as undecodable.
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
  jpeg_read_header(&cinfo, TRUE);
  out.width = cinfo.image_width;
  out.height = cinfo.image_height;
  out.components = cinfo.num_components;
  out.progressive = cinfo.progressive_mode != 0;
  out.jfif = cinfo.saw_JFIF_marker != 0;
  // Collects only the tables the file defined, in slot order: luminance and then chrominance for a
  // baseline colour image.
  for (int i = 0; i < NUM_QUANT_TBLS; ++i) {
    if (cinfo.quant_tbl_ptrs[i] == nullptr) continue;
    std::array<std::uint16_t, 64> table{};
    for (int k = 0; k < 64; ++k) table[k] = cinfo.quant_tbl_ptrs[i]->quantval[k];
    tables.tables.push_back(table);
  }
  // Asks libjpeg to convert from the file's colour space to RGB for the output rows.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  // Reads one scanline per call, written straight into its place in out.rgb.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out.rgb.data() + static_cast<std::size_t>(cinfo.output_scanline) * out.width * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// Tables are copied out only on success; a failed decode leaves the caller's tables untouched.
inline std::optional<Decoded> decodeJpeg(const std::vector<std::uint8_t>& bytes, JpegTables* tables = nullptr) {
  Decoded out;
  JpegTables read;
  if (!decodeInto(bytes, out, read)) return std::nullopt;
  if (tables != nullptr) *tables = read;
  return out;
}

// The example tables of the JPEG standard (Annex K), row-major.
inline constexpr std::array<std::uint16_t, 64> kStandardLuminance = {
    16, 11,  10,  16, 24, 40, 51, 61, 12,  12,  14,  19,  26, 58, 60, 55,  14,  13,  16,  24, 40, 57,
    69, 56,  14,  17, 22, 29, 51, 87, 80,  62,  18,  22,  37, 56, 68, 109, 103, 77,  24,  35, 55, 64,
    81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98,  112, 100, 103, 99};
inline constexpr std::array<std::uint16_t, 64> kStandardChrominance = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Each entry becomes (entry × 3 + 5) / 10, at least 1: the scaling of quality 85.
inline std::array<std::uint16_t, 64> scaledBy30(const std::array<std::uint16_t, 64>& table) {
  std::array<std::uint16_t, 64> out{};
  // An integer form of scaling by 30% with rounding to nearest: 16 gives (48 + 5) / 10 = 5 and 99
  // gives 30. No entry drops below 1.
  for (std::size_t i = 0; i < 64; ++i) out[i] = std::max<std::uint16_t>(1, (table[i] * 3 + 5) / 10);
  return out;
}

struct DecodedPng {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgb;
};

// Decodes "data:image/png;base64,..." back to pixels.
inline std::optional<DecodedPng> decodePngDataUrl(const std::string& url) {
  const std::string prefix = "data:image/png;base64,";
  // Anything that does not start with the PNG data-URL prefix is rejected before decoding.
  if (url.rfind(prefix, 0) != 0) return std::nullopt;
  gsize length = 0;
  guchar* bytes = g_base64_decode(url.c_str() + prefix.size(), &length);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  std::optional<DecodedPng> out;
  // Uses the simplified libpng API: read the header, set RGB as the output format, then fill a
  // buffer of PNG_IMAGE_SIZE bytes. A row stride of 0 means tightly packed rows.
  if (png_image_begin_read_from_memory(&image, bytes, length)) {
    image.format = PNG_FORMAT_RGB;
    DecodedPng png{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    if (png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr)) out = std::move(png);
  }
  // Runs on every path, as does freeing the base64 buffer after it.
  png_image_free(&image);
  g_free(bytes);
  return out;
}

// A solid-colour or patterned picture in the capture layout (blue, green, red, unused).
struct TestImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;

  TestImage(std::uint32_t w, std::uint32_t h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4) {}
  void set(std::uint32_t x, std::uint32_t y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    // Byte order is blue, green, red, then 0xff in the unused byte.
    p[0] = b;
    p[1] = g;
    p[2] = r;
    p[3] = 0xff;
  }
  void fill(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    for (std::uint32_t y = 0; y < height; ++y)
      for (std::uint32_t x = 0; x < width; ++x) set(x, y, r, g, b);
  }
  // Rows are packed, so the stride is exactly width x 4.
  ImageView view() const { return {pixels.data(), width, height, static_cast<std::size_t>(width) * 4}; }
};

}  // namespace kavrim::capture::testing
