// libFuzzer target over the veldot command's picture readers: any bytes, their kind told from
// their first bytes through the same entry point as the command (PNG, PNM, PFM, JPEG, WebP, GIF,
// TIFF). A reader either gives a picture of the size its header said or fails with an input
// Error naming the file; anything else is a fault. Pictures of more than kMaxPixels are left
// undecoded once their header is read, as a caller bounding memory does, so every input's
// memory stays small.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "check.h"
#include "image_reader.h"
#include "veldot_host.h"

namespace {

using veldot::host::Image;

const std::string kName = "input";
constexpr uint64_t kMaxPixels = uint64_t{1} << 22;

void checkPicture(const Image& image, int width, int height) {
  FUZZ_CHECK(image.width == width && image.height == height, "a %dx%d picture from a %dx%d header",
             image.width, image.height, width, height);
  FUZZ_CHECK(width >= 1 && width <= veldot::host::kMaxPictureSide && height >= 1 &&
                 height <= veldot::host::kMaxPictureSide,
             "a %dx%d picture", width, height);
  FUZZ_CHECK(image.pixels.size() == size_t(width) * size_t(height), "%zu pixels for %dx%d",
             image.pixels.size(), width, height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const std::unique_ptr<veldot::image::PictureDecoder> decoder = veldot::image::openDecoder(
        veldot::image::ByteSource::overMemory(data, size, kName), veldot::image::ReadOptions{});
    const int width = decoder->width();
    const int height = decoder->height();
    if (uint64_t(width) * uint64_t(height) > kMaxPixels) return 0;
    checkPicture(veldot::image::decodeRemainingRows(*decoder), width, height);
  } catch (const veldot::host::Error& failure) {
    const std::string message = failure.what();
    FUZZ_CHECK(failure.kind() == veldot::host::ErrorKind::kInput, "failure code %d: %s",
               static_cast<int>(failure.kind()), message.c_str());
    FUZZ_CHECK(message.rfind(kName + ": ", 0) == 0, "failure not naming the file: %s",
               message.c_str());
  }
  return 0;
}
