#include "animated_webp_frames.h"
#include "veldot_image.h"

#include <algorithm>

#include "input_failure.h"
#include "picture_size.h"
#include "webp_canvas.h"

namespace veldot::image {

namespace {

[[noreturn]] void failUnreadable(const std::string& name) {
  failInputOutput(name + ": not a readable WebP (corrupt or truncated)");
}

// The canvas and the frame count as the container gives them, read before libwebp's animation
// decoder is made: that allocates two canvases of the size the header says, up to 2 GiB for a
// file of a hundred bytes, so the pixel budget has to be checked first.
void checkCanvas(const std::vector<uint8_t>& bytes, const std::string& name, long long maxPixels) {
  const WebPData data{bytes.data(), bytes.size()};
  WebPDemuxer* demux = WebPDemux(&data);
  if (demux == nullptr) failUnreadable(name);
  const long long width = WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH);
  const long long height = WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT);
  const long long count = WebPDemuxGetI(demux, WEBP_FF_FRAME_COUNT);
  WebPDemuxDelete(demux);
  checkPictureSize(name, width, height);
  if (width * height * std::max<long long>(count, 1) > maxPixels) {
    failInputOutput(name + ": " + std::to_string(count) + " frames of " + std::to_string(width) +
                    "x" + std::to_string(height) + " are more than " + std::to_string(maxPixels) +
                    " pixels");
  }
  // Every frame kept, and libwebp's two canvases of four bytes a pixel.
  const auto canvas = static_cast<uint64_t>(width * height);
  checkMemoryBudget(name, "decoding every frame",
                    bytes.size() + canvas * (sizeof(Rgba16) * std::max<long long>(count, 1) + 8));
}

}  // namespace

std::vector<Image> animatedWebpFrames(const std::vector<uint8_t>& bytes, const std::string& name,
                                      long long maxPixels) {
  checkCanvas(bytes, name, maxPixels);
  const WebpAnimationDecoder decoder(bytes);
  WebPAnimInfo info;
  if (decoder.get() == nullptr || !WebPAnimDecoderGetInfo(decoder.get(), &info)) {
    failUnreadable(name);
  }
  const auto width = static_cast<long long>(info.canvas_width);
  const auto height = static_cast<long long>(info.canvas_height);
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
