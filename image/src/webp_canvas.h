// What both WebP readers (the first frame, every frame of an animation) need from libwebp's
// animation decoder: one that is always released, and its RGBA canvas as the pipeline's pixels.
#pragma once

#include <webp/demux.h>

#include <cstdint>
#include <vector>

#include "picture_types.h"

namespace veldot::image {

// libwebp's animation decoder over bytes, straight RGBA, no threads; get() is null when libwebp
// cannot read them.
class WebpAnimationDecoder {
 public:
  explicit WebpAnimationDecoder(const std::vector<uint8_t>& bytes) {
    const WebPData data{bytes.data(), bytes.size()};
    WebPAnimDecoderOptions options;
    if (WebPAnimDecoderOptionsInit(&options) == 0) return;
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    decoder_ = WebPAnimDecoderNew(&data, &options);
  }
  WebpAnimationDecoder(const WebpAnimationDecoder&) = delete;
  WebpAnimationDecoder& operator=(const WebpAnimationDecoder&) = delete;
  ~WebpAnimationDecoder() { WebPAnimDecoderDelete(decoder_); }
  WebPAnimDecoder* get() const { return decoder_; }

 private:
  WebPAnimDecoder* decoder_ = nullptr;
};

// image's pixels from rgba, 4 bytes a pixel; an 8-bit v becomes v * 257.
inline void widenRgba(const uint8_t* rgba, Image& image) {
  for (Rgba16& pixel : image.pixels) {
    pixel = Rgba16{static_cast<uint16_t>(rgba[0] * 257u), static_cast<uint16_t>(rgba[1] * 257u),
                   static_cast<uint16_t>(rgba[2] * 257u), static_cast<uint16_t>(rgba[3] * 257u)};
    rgba += 4;
  }
}

}  // namespace veldot::image
