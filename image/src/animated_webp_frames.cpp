#include "animated_webp_frames.h"

#include <algorithm>

#include "input_failure.h"
#include "picture_size.h"
#include "webp_canvas.h"

namespace veldot::image {

std::vector<Image> animatedWebpFrames(const std::vector<uint8_t>& bytes, const std::string& name,
                                      long long maxPixels) {
  const WebpAnimationDecoder decoder(bytes);
  WebPAnimInfo info;
  if (decoder.get() == nullptr || !WebPAnimDecoderGetInfo(decoder.get(), &info)) {
    failInputOutput(name + ": not a readable WebP (corrupt or truncated)");
  }
  const auto width = static_cast<long long>(info.canvas_width);
  const auto height = static_cast<long long>(info.canvas_height);
  checkPictureSize(name, width, height);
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
    widenRgba(rgba, frame);
    frames.push_back(std::move(frame));
  }
  if (frames.empty()) failInputOutput(name + ": the WebP holds no frame");
  return frames;
}

}  // namespace veldot::image
