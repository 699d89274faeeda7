// libFuzzer target over the animated GIF and WebP decoders: any bytes, told apart by their
// first bytes as the command does. A decoder either gives frames of the size its file says, at
// most the pixel budget in all, or fails with an input Error naming the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "animated_gif_frames.h"
#include "animated_webp_frames.h"
#include "check.h"
#include "gif_reader.h"
#include "veldot_host.h"
#include "webp_reader.h"

namespace {

const std::string kName = "input";
// Enough for a few small frames; the bound keeps every run quick and small.
constexpr long long kMaxPixels = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  const bool gif = veldot::image::looksLikeGif(bytes);
  if (!gif && !veldot::image::looksLikeWebp(bytes)) return 0;
  try {
    const std::vector<veldot::host::Image> frames =
        gif ? veldot::image::animatedGifFrames(bytes, kName, kMaxPixels)
            : veldot::image::animatedWebpFrames(bytes, kName, kMaxPixels);
    FUZZ_CHECK(!frames.empty(), "no frames and no failure");
    long long pixels = 0;
    for (const veldot::host::Image& frame : frames) {
      FUZZ_CHECK(frame.width == frames[0].width && frame.height == frames[0].height,
                 "frames of %dx%d and %dx%d", frame.width, frame.height, frames[0].width,
                 frames[0].height);
      FUZZ_CHECK(frame.pixels.size() == size_t(frame.width) * size_t(frame.height),
                 "%zu pixels for %dx%d", frame.pixels.size(), frame.width, frame.height);
      pixels += static_cast<long long>(frame.pixels.size());
    }
    FUZZ_CHECK(pixels <= kMaxPixels, "%lld pixels decoded", pixels);
  } catch (const veldot::host::Error& failure) {
    const std::string message = failure.what();
    FUZZ_CHECK(failure.kind() == veldot::host::ErrorKind::kInput, "failure kind %d: %s",
               static_cast<int>(failure.kind()), message.c_str());
    FUZZ_CHECK(message.rfind(kName + ": ", 0) == 0, "failure not naming the file: %s",
               message.c_str());
  }
  return 0;
}
