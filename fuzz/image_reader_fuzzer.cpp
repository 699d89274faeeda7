// libFuzzer target over the veldot command's picture readers: any bytes, told apart by their
// first bytes as the command does. A reader either gives a picture of the size it says or fails
// with the command's input/output failure naming the file; anything else is a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "png_reader.h"
#include "pnm_reader.h"
#include "veldot_host.h"

namespace {

using veldot::host::Image;

const std::string kName = "input";

void checkPicture(const Image& image, bool netpbm) {
  FUZZ_CHECK(image.width >= 1 && image.width <= veldot::host::kMaxPictureSide &&
                 image.height >= 1 && image.height <= veldot::host::kMaxPictureSide,
             "a %dx%d picture", image.width, image.height);
  FUZZ_CHECK(image.pixels.size() == size_t(image.width) * size_t(image.height),
             "%zu pixels for %dx%d", image.pixels.size(), image.width, image.height);
  if (!netpbm) return;
  for (const veldot::host::Rgba16& pixel : image.pixels) {
    FUZZ_CHECK(pixel.a == 0xFFFF, "a Netpbm pixel with alpha %u", pixel.a);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  const bool png = veldot::image::looksLikePng(bytes);
  const bool netpbm = !png && veldot::image::looksLikePnm(bytes);
  if (!png && !netpbm) return 0;
  try {
    checkPicture(
        png ? veldot::image::decodePng(bytes, kName) : veldot::image::decodePnm(bytes, kName),
        netpbm);
  } catch (const veldot::host::Error& failure) {
    const std::string message = failure.what();
    FUZZ_CHECK(failure.kind() == veldot::host::ErrorKind::kInput, "failure code %d: %s",
               static_cast<int>(failure.kind()), message.c_str());
    FUZZ_CHECK(message.rfind(kName + ": ", 0) == 0, "failure not naming the file: %s",
               message.c_str());
  }
  return 0;
}
