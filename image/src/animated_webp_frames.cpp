#include "animated_webp_frames.h"

#include <webp/demux.h>

#include <cstring>
#include <memory>

#include "input_failure.h"

namespace veldot::image {

namespace {

struct DecoderDeleter {
  void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

}  // namespace

bool looksLikeWebp(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
         std::memcmp(bytes.data() + 8, "WEBP", 4) == 0;
}

std::vector<Image> animatedWebpFrames(const std::vector<uint8_t>& bytes, const std::string& name,
                                      long long maxPixels) {
  const WebPData data{bytes.data(), bytes.size()};
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) failInputOutput(name + ": libwebp version mismatch");
  options.color_mode = MODE_RGBA;  // straight alpha
  options.use_threads = 0;
  std::unique_ptr<WebPAnimDecoder, DecoderDeleter> decoder(WebPAnimDecoderNew(&data, &options));
  if (!decoder) failInputOutput(name + ": not a readable WebP (corrupt or truncated)");
  WebPAnimInfo info;
  if (!WebPAnimDecoderGetInfo(decoder.get(), &info)) {
    failInputOutput(name + ": not a readable WebP (corrupt or truncated)");
  }
  const auto width = static_cast<long long>(info.canvas_width);
  const auto height = static_cast<long long>(info.canvas_height);
  if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) {
    failInputOutput(name + ": a WebP canvas of " + std::to_string(width) + "x" +
                    std::to_string(height) + "; veldot reads sides of 1 to " +
                    std::to_string(kMaxPictureSide));
  }
  if (width * height * std::max<long long>(info.frame_count, 1) > maxPixels) {
    failInputOutput(name + ": " + std::to_string(info.frame_count) + " frames of " +
                    std::to_string(width) + "x" + std::to_string(height) + " are more than " +
                    std::to_string(maxPixels) + " pixels");
  }
  std::vector<Image> frames;
  while (WebPAnimDecoderHasMoreFrames(decoder.get())) {
    uint8_t* rgba = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &rgba, &timestamp)) {
      failInputOutput(name + ": frame " + std::to_string(frames.size() + 1) +
                      " is corrupt or truncated");
    }
    Image frame(static_cast<int>(width), static_cast<int>(height));
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
      const uint8_t* p = rgba + 4 * i;
      frame.pixels[i] =
          Rgba16{static_cast<uint16_t>(p[0] * 257u), static_cast<uint16_t>(p[1] * 257u),
                 static_cast<uint16_t>(p[2] * 257u), static_cast<uint16_t>(p[3] * 257u)};
    }
    frames.push_back(std::move(frame));
  }
  if (frames.empty()) failInputOutput(name + ": the WebP holds no frame");
  return frames;
}

}  // namespace veldot::image
