#include "capture/jpeg_encoder.h"

// clang-format off
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <iostream>

#include "capture/capture_rules.h"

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

}  // namespace

struct JpegEncoder::State {
  jpeg_compress_struct cinfo{};
  ErrorManager errors{};
  VectorDestination destination{};
};

JpegEncoder::JpegEncoder() : state_(std::make_unique<State>()) {
  jpeg_compress_struct& cinfo = state_->cinfo;
  cinfo.err = jpeg_std_error(&state_->errors.base);
  state_->errors.base.error_exit = onError;
  state_->errors.base.output_message = onMessage;
  jpeg_create_compress(&cinfo);
  state_->destination.base.init_destination = initDestination;
  state_->destination.base.empty_output_buffer = emptyDestination;
  state_->destination.base.term_destination = termDestination;
  cinfo.dest = &state_->destination.base;
}

JpegEncoder::~JpegEncoder() { jpeg_destroy_compress(&state_->cinfo); }

namespace {

// Kept free of C++ objects with destructors: onError longjmps back into it.
bool compress(jpeg_compress_struct& cinfo, ErrorManager& errors, const ImageView& image) {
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
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(image.pixels + cinfo.next_scanline * image.stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  return true;
}

}  // namespace

std::vector<std::uint8_t> JpegEncoder::encode(const ImageView& image) {
  std::vector<std::uint8_t> out;
  if (image.width == 0 || image.height == 0 || image.pixels == nullptr) return out;
  out.reserve(kFrameBufferReserve);
  state_->destination.out = &out;
  if (!compress(state_->cinfo, state_->errors, image)) out.clear();
  state_->destination.out = nullptr;
  return out;
}

}  // namespace kavrim::capture
