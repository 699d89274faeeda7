// libFuzzer target over the veldot command's picture readers: any bytes, told apart by their
// first bytes as the command does. A reader either gives a picture of the size it says or fails
// with the command's input/output failure naming the file; anything else is a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "failure.h"
#include "image.h"
#include "png_reader.h"
#include "pnm_reader.h"

namespace {

using veldot::cli::Image;

const std::string kName = "input";

void checkPicture(const Image& image, bool netpbm) {
  FUZZ_CHECK(image.width >= 1 && image.width <= veldot::cli::kMaxPictureSide && image.height >= 1 &&
                 image.height <= veldot::cli::kMaxPictureSide,
             "a %dx%d picture", image.width, image.height);
  FUZZ_CHECK(image.pixels.size() == size_t(image.width) * size_t(image.height),
             "%zu pixels for %dx%d", image.pixels.size(), image.width, image.height);
  if (!netpbm) return;
  for (const veldot::cli::Rgba16& pixel : image.pixels) {
    FUZZ_CHECK(pixel.a == 0xFFFF, "a Netpbm pixel with alpha %u", pixel.a);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  const bool png = veldot::cli::looksLikePng(bytes);
  const bool netpbm = !png && veldot::cli::looksLikePnm(bytes);
  if (!png && !netpbm) return 0;
  try {
    checkPicture(png ? veldot::cli::decodePng(bytes, kName) : veldot::cli::decodePnm(bytes, kName),
                 netpbm);
  } catch (const veldot::cli::Failure& failure) {
    const std::string message = failure.what();
    FUZZ_CHECK(failure.code() == veldot::cli::ExitCode::kInputOutput, "failure code %d: %s",
               static_cast<int>(failure.code()), message.c_str());
    FUZZ_CHECK(message.rfind(kName + ": ", 0) == 0, "failure not naming the file: %s",
               message.c_str());
  }
  return 0;
}
