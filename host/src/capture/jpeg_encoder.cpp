#include "capture/jpeg_encoder.h"

// clang-format off
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <iostream>
#include <thread>

#include "capture/capture_rules.h"
#include "capture/jpeg_strips.h"

namespace kavrim::capture {
namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// libjpeg's default reaction to an error is exit(); jump back to encode() instead. No C++ object with a
// destructor lives between the setjmp and the libjpeg frames, so the longjmp skips nothing.
[[noreturn]] void onError(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  char message[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, message);
  std::cerr << "kavrim: capture: JPEG encoding failed: " << message << "\n";
  std::longjmp(errors->jump, 1);
}

void onMessage(j_common_ptr) {}

// Writes straight into a std::vector that grows when a frame is larger than the reserve.
struct VectorDestination {
  jpeg_destination_mgr base;
  std::vector<std::uint8_t>* out;
};

constexpr std::size_t kGrowStep = 65536;

void initDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
  dest->out->resize(std::max(dest->out->capacity(), kFrameBufferReserve));
  dest->base.next_output_byte = dest->out->data();
  dest->base.free_in_buffer = dest->out->size();
}

boolean emptyDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
  const std::size_t used = dest->out->size();
  dest->out->resize(used + std::max(kGrowStep, used / 2));
  dest->base.next_output_byte = dest->out->data() + used;
  dest->base.free_in_buffer = dest->out->size() - used;
  return TRUE;
}

void termDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
  dest->out->resize(dest->out->size() - dest->base.free_in_buffer);
}

// One libjpeg compressor with its error and output managers; each encoding thread owns one.
struct Compressor {
  jpeg_compress_struct cinfo{};
  ErrorManager errors{};
  VectorDestination destination{};

  Compressor() {
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.output_message = onMessage;
    jpeg_create_compress(&cinfo);
    destination.base.init_destination = initDestination;
    destination.base.empty_output_buffer = emptyDestination;
    destination.base.term_destination = termDestination;
    cinfo.dest = &destination.base;
  }
  ~Compressor() { jpeg_destroy_compress(&cinfo); }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  std::vector<std::uint8_t> encode(const ImageView& image, bool restart_every_row, std::size_t reserve);
};

// Kept free of C++ objects with destructors: onError longjmps back into it.
bool compress(jpeg_compress_struct& cinfo, ErrorManager& errors, const ImageView& image, bool restart_every_row) {
  if (setjmp(errors.jump) != 0) {
    jpeg_abort_compress(&cinfo);
    return false;
  }
  cinfo.image_width = image.width;
  cinfo.image_height = image.height;
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&cinfo);  // YCbCr, JFIF marker, baseline Huffman coding
  jpeg_set_quality(&cinfo, kJpegQuality, TRUE);
  if (restart_every_row) cinfo.restart_in_rows = 1;
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(image.pixels + cinfo.next_scanline * image.stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  return true;
}

std::vector<std::uint8_t> Compressor::encode(const ImageView& image, bool restart_every_row, std::size_t reserve) {
  std::vector<std::uint8_t> out;
  out.reserve(reserve);
  destination.out = &out;
  if (!compress(cinfo, errors, image, restart_every_row)) out.clear();
  destination.out = nullptr;
  return out;
}

// Strips of at least this many MCU rows: below that the seams and thread start-up cost more than they save.
constexpr std::uint32_t kMinRowsPerStrip = 8;
constexpr unsigned kMaxThreads = 4;

}  // namespace

struct JpegEncoder::State {
  unsigned threads = 1;
  std::vector<std::unique_ptr<Compressor>> compressors;
};

JpegEncoder::JpegEncoder(unsigned threads) : state_(std::make_unique<State>()) {
  if (threads == 0) threads = std::min(std::max(std::thread::hardware_concurrency(), 1u), kMaxThreads);
  state_->threads = threads;
  for (unsigned i = 0; i < threads; ++i) state_->compressors.push_back(std::make_unique<Compressor>());
}

JpegEncoder::~JpegEncoder() = default;

std::vector<std::uint8_t> JpegEncoder::encode(const ImageView& image) {
  if (image.width == 0 || image.height == 0 || image.pixels == nullptr) return {};
  const std::uint32_t mcu_rows = (image.height + kMcuRowHeight - 1) / kMcuRowHeight;
  const auto strips = std::min<std::uint32_t>(state_->threads, mcu_rows / kMinRowsPerStrip);
  if (strips <= 1) return state_->compressors.front()->encode(image, false, kFrameBufferReserve);

  // Large frames: horizontal strips on MCU-row boundaries encoded side by side, then joined into one JPEG.
  std::vector<std::uint32_t> heights(strips);
  const std::uint32_t rows_each = mcu_rows / strips;
  for (std::uint32_t i = 0; i + 1 < strips; ++i) heights[i] = rows_each * kMcuRowHeight;
  heights[strips - 1] = image.height - (strips - 1) * rows_each * kMcuRowHeight;
  std::vector<std::vector<std::uint8_t>> parts(strips);
  const auto encodeStrip = [&](std::uint32_t i) {
    const ImageView strip{image.pixels + static_cast<std::size_t>(i) * rows_each * kMcuRowHeight * image.stride,
                          image.width, heights[i], image.stride};
    parts[i] = state_->compressors[i]->encode(strip, true, kFrameBufferReserve / strips);
  };
  std::vector<std::thread> workers;
  for (std::uint32_t i = 1; i < strips; ++i) workers.emplace_back(encodeStrip, i);
  encodeStrip(0);
  for (auto& worker : workers) worker.join();
  auto joined = joinStrips(parts, heights);
  if (!joined) return {};
  // The frame buffer is reserved at 200000 bytes, like a single-strip frame.
  if (joined->capacity() < kFrameBufferReserve) joined->reserve(kFrameBufferReserve);
  return std::move(*joined);
}

}  // namespace kavrim::capture
