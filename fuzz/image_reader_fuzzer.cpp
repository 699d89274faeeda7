// libFuzzer target over the picture readers (PNG, PNM, PFM, JPEG, WebP, GIF, TIFF, OpenEXR), via
// the streaming decoders the command uses: any bytes, their kind told from the first bytes. A
// decoder either gives the rows of the size its header says or fails with an input Error naming the
// file; anything else is a fault; the notes it gives parse or not, and never fail. Pictures whose
// header promises more pixels than kMaxPixels are left undecoded, so one input never takes more
// than a bounded amount of memory or time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "image_reader.h"
#include "picture_decoder.h"
#include "veldot_host.h"
#include "veldot_image.h"

namespace {

const std::string kName = "input";
constexpr uint64_t kMaxPixels = 1 << 22;
constexpr int kBandRows = 16;

void checkFailure(const veldot::host::Error& failure) {
  const std::string message = failure.what();
  FUZZ_CHECK(failure.kind() == veldot::host::ErrorKind::kInput, "failure code %d: %s",
             static_cast<int>(failure.kind()), message.c_str());
  FUZZ_CHECK(message.rfind(kName + ": ", 0) == 0, "failure not naming the file: %s",
             message.c_str());
}

}  // namespace

// Half libFuzzer's allocation limit (fuzz/run): a reader that holds more than its budget, or
// allocates before it checks, is caught by the limit.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  veldot::image::setMemoryBudget(uint64_t{256} << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const std::unique_ptr<veldot::image::PictureDecoder> decoder = veldot::image::openDecoder(
        veldot::image::ByteSource::overMemory(data, size, kName), veldot::image::ReadOptions{});
    const int width = decoder->width();
    const int height = decoder->height();
    FUZZ_CHECK(width >= 1 && width <= veldot::host::kMaxPictureSide && height >= 1 &&
                   height <= veldot::host::kMaxPictureSide,
               "a %dx%d picture", width, height);
    // The text notes the header gave, read as reveal reads them: any text at all is either a
    // note or not, never a failure.
    for (const veldot::image::PictureNote& note : decoder->notes()) {
      veldot::host::parseStereogramNote(note.text);
    }
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxPixels) return 0;
    // Netpbm has no alpha; PFM ("Pf", "PF") marks NaN and infinite samples transparent.
    const bool netpbm = data[0] == 'P' && data[1] >= '1' && data[1] <= '6';
    std::vector<veldot::host::Rgba16> band(static_cast<size_t>(width) * kBandRows);
    for (int y = 0; y < height; y += kBandRows) {
      const int rows = std::min(kBandRows, height - y);
      decoder->read(band.data(), rows);
      if (!netpbm) continue;
      for (int i = 0; i < rows * width; ++i) {
        FUZZ_CHECK(band[i].a == 0xFFFF, "a Netpbm pixel with alpha %u", band[i].a);
      }
    }
  } catch (const veldot::host::Error& failure) {
    checkFailure(failure);
  }
  return 0;
}
