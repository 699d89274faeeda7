#include "webp_animation.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <new>

#include "input_failure.h"

namespace veldot::image {

namespace {

// Stereograms repeat every strip width; libwebp's lossless backward references find those
// repeats at its middle effort in a fraction of the time the top effort takes.
constexpr float kLosslessEffort = 50;
constexpr int kMethod = 2;

[[noreturn]] void failWebp(const OutputFile& out, const char* reason) {
  failInputOutput("cannot write " + out.path() + ": " + reason);
}

struct OwnedPicture {
  WebPPicture picture;
  OwnedPicture() { WebPPictureInit(&picture); }
  ~OwnedPicture() { WebPPictureFree(&picture); }
  OwnedPicture(const OwnedPicture&) = delete;
  OwnedPicture& operator=(const OwnedPicture&) = delete;
};

}  // namespace

WebpAnimation::WebpAnimation(OutputFile& out, int width, int height, int loopCount)
    : out_(out), encoder_(nullptr), width_(width), height_(height) {
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options)) failWebp(out_, "libwebp version mismatch");
  options.anim_params.loop_count = loopCount;
  // Every frame kept whole and exact: no lossy sub-frames, no mixing of the two.
  options.allow_mixed = 0;
  encoder_ = WebPAnimEncoderNew(width, height, &options);
  if (encoder_ == nullptr) throw std::bad_alloc();
}

WebpAnimation::~WebpAnimation() {
  WebPAnimEncoderDelete(encoder_);
}

void WebpAnimation::add(const Picture& frame, int durationMs) {
  WebPConfig config;
  if (!WebPConfigInit(&config)) failWebp(out_, "libwebp version mismatch");
  config.lossless = 1;
  config.exact = 1;
  config.quality = kLosslessEffort;
  config.method = kMethod;
  OwnedPicture owned;
  WebPPicture& picture = owned.picture;
  picture.use_argb = 1;
  picture.width = width_;
  picture.height = height_;
  if (!WebPPictureAlloc(&picture)) throw std::bad_alloc();
  for (int y = 0; y < height_; ++y) {
    const uint32_t* in = &frame.pixels[static_cast<std::size_t>(y) * width_];
    uint32_t* out = picture.argb + static_cast<std::ptrdiff_t>(y) * picture.argb_stride;
    for (int x = 0; x < width_; ++x) {
      const uint32_t colour = in[x];
      out[x] = 0xFF000000u | redOf(colour) << 16 | greenOf(colour) << 8 | blueOf(colour);
    }
  }
  if (!WebPAnimEncoderAdd(encoder_, &picture, timestamp_, &config)) {
    failWebp(out_, WebPAnimEncoderGetError(encoder_));
  }
  timestamp_ += durationMs;
}

void WebpAnimation::finish() {
  if (!WebPAnimEncoderAdd(encoder_, nullptr, timestamp_, nullptr)) {
    failWebp(out_, WebPAnimEncoderGetError(encoder_));
  }
  WebPData data;
  WebPDataInit(&data);
  if (!WebPAnimEncoderAssemble(encoder_, &data)) failWebp(out_, WebPAnimEncoderGetError(encoder_));
  try {
    out_.write(data.bytes, data.size);
  } catch (...) {
    WebPDataClear(&data);
    throw;
  }
  WebPDataClear(&data);
}

}  // namespace veldot::image
