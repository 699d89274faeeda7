/*
 * Encodes single pictures as lossless WebP and joins such encodings into one animated file. The
 * encoding function shares no state with the muxing class, so the two meet only in the byte
 * vectors passed to add, whose order of calls is the order shown. The class keeps one libwebp
 * muxer from construction to destruction. finish gives it the loop count, canvas size and EXIF,
 * assembles the file in memory and passes it on in a single write; it does not call commit on the
 * output.
 */
#include "webp_animation.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <new>
#include <stdexcept>
#include <string>

#include "input_failure.h"

namespace veldot::image {

namespace {

// Stereograms repeat every strip width; libwebp's lossless backward references find those
// repeats at a middle effort in a fraction of the time the top effort takes.
constexpr float kLosslessEffort = 50;
constexpr int kMethod = 2;

// Ties WebPPictureFree to scope, so the ARGB buffer goes on every way out of encodeWebpFrame,
// throws included. A copy would free the same buffer twice.
struct OwnedPicture {
  WebPPicture picture;
  OwnedPicture() { WebPPictureInit(&picture); }
  ~OwnedPicture() { WebPPictureFree(&picture); }
  OwnedPicture(const OwnedPicture&) = delete;
  OwnedPicture& operator=(const OwnedPicture&) = delete;
};

// libwebp may call this several times for one picture, each time with the next piece, hence the
// append. custom_ptr must point at the target vector; returning 0 would stop the encoding.
int writeToVector(const uint8_t* data, size_t size, const WebPPicture* picture) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(picture->custom_ptr);
  bytes->insert(bytes->end(), data, data + size);
  return 1;
}

[[noreturn]] void failMux(const OutputFile& out, WebPMuxError error) {
  if (error == WEBP_MUX_MEMORY_ERROR) throw std::bad_alloc();
  failInputOutput("cannot write " + out.path() + ": the WebP muxer failed (" +
                  std::to_string(static_cast<int>(error)) + ")");
}

}  // namespace

std::vector<uint8_t> encodeWebpFrame(const Picture& frame) {
  WebPConfig config;
  if (!WebPConfigInit(&config)) throw std::logic_error("libwebp version mismatch");
  config.lossless = 1;
  config.exact = 1;
  config.quality = kLosslessEffort;
  config.method = kMethod;
  OwnedPicture owned;
  WebPPicture& picture = owned.picture;
  // Set before WebPPictureAlloc, which chooses between ARGB and YUV planes by this flag.
  picture.use_argb = 1;
  picture.width = frame.width;
  picture.height = frame.height;
  if (!WebPPictureAlloc(&picture)) throw std::bad_alloc();
  for (int y = 0; y < frame.height; ++y) {
    const uint32_t* in = &frame.pixels[static_cast<std::size_t>(y) * frame.width];
    // argb_stride counts pixels, not bytes, and need not equal the width.
    uint32_t* out = picture.argb + static_cast<std::ptrdiff_t>(y) * picture.argb_stride;
    for (int x = 0; x < frame.width; ++x) {
      const uint32_t colour = in[x];
      // libwebp takes 0xAARRGGBB with alpha forced to 255: red 255, green 128, blue 0 gives
      // 0xFFFF8000.
      out[x] = 0xFF000000u | redOf(colour) << 16 | greenOf(colour) << 8 | blueOf(colour);
    }
  }
  std::vector<uint8_t> bytes;
  picture.writer = writeToVector;
  picture.custom_ptr = &bytes;
  if (!WebPEncode(&config, &picture)) {
    if (picture.error_code == VP8_ENC_ERROR_OUT_OF_MEMORY) throw std::bad_alloc();
    throw std::runtime_error("WebP frame: libwebp could not encode it (" +
                             std::to_string(static_cast<int>(picture.error_code)) + ")");
  }
  return bytes;
}

WebpAnimation::WebpAnimation(OutputFile& out, int width, int height, int loopCount,
                             std::vector<uint8_t> exif)
    : out_(out),
      mux_(WebPMuxNew()),
      width_(width),
      height_(height),
      loopCount_(loopCount),
      exif_(std::move(exif)) {
  if (mux_ == nullptr) throw std::bad_alloc();
}

WebpAnimation::~WebpAnimation() {
  WebPMuxDelete(mux_);
}

void WebpAnimation::add(const std::vector<uint8_t>& frame, int durationMs) {
  WebPMuxFrameInfo info{};
  info.bitstream = WebPData{frame.data(), frame.size()};
  info.x_offset = 0;
  info.y_offset = 0;
  info.duration = durationMs;
  info.id = WEBP_CHUNK_ANMF;
  // Every frame is whole and opaque: drawn over nothing, left as it is.
  info.dispose_method = WEBP_MUX_DISPOSE_NONE;
  info.blend_method = WEBP_MUX_NO_BLEND;
  // The 1 has the muxer copy the frame's bytes, so the caller may drop the vector once add
  // returns.
  const WebPMuxError error = WebPMuxPushFrame(mux_, &info, 1);
  if (error != WEBP_MUX_OK) failMux(out_, error);
}

void WebpAnimation::finish() {
  WebPMuxAnimParams params{};
  params.bgcolor = 0xFF000000u;
  params.loop_count = loopCount_;
  WebPMuxError error = WebPMuxSetAnimationParams(mux_, &params);
  if (error == WEBP_MUX_OK) error = WebPMuxSetCanvasSize(mux_, width_, height_);
  const WebPData exif{exif_.data(), exif_.size()};
  // Each step runs only while error is still OK, so the code reported below is that of the first
  // failure.
  if (error == WEBP_MUX_OK && !exif_.empty()) error = WebPMuxSetChunk(mux_, "EXIF", &exif, 1);
  WebPData data;
  WebPDataInit(&data);
  if (error == WEBP_MUX_OK) error = WebPMuxAssemble(mux_, &data);
  if (error != WEBP_MUX_OK) failMux(out_, error);
  // The assembled bytes are libwebp's allocation with no destructor, so they are cleared both when
  // the write throws and when it succeeds.
  try {
    out_.write(data.bytes, data.size);
  } catch (...) {
    WebPDataClear(&data);
    throw;
  }
  WebPDataClear(&data);
}

}  // namespace veldot::image
