#include "animated_gif_frames.h"
#include "veldot_image.h"

#include <algorithm>
#include <memory>

#include "gif_bytes.h"
#include "input_failure.h"
#include "picture_size.h"

namespace veldot::image {

namespace {

// Closes the handle on the exception paths too; an error from closing is dropped, as a deleter
// cannot report it.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

// GifErrorString gives null for a code it does not know, hence the fallback word.
[[noreturn]] void failGif(const std::string& name, int error) {
  const char* reason = GifErrorString(error);
  failInputOutput(name + ": not a readable GIF (" + (reason ? reason : "corrupt") + ")");
}

// Draws image over canvas; transparent pixels leave what is there.
void drawFrame(const GifFileType& gif, const SavedImage& image, Image& canvas) {
  const GifImageDesc& desc = image.ImageDesc;
  // A frame's own colour map overrides the file's shared one; both may be absent.
  const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif.SColorMap;
  GraphicsControlBlock control{};
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  // The frame's number comes from pointer subtraction, so image must be an element of
  // gif.SavedImages, not a copy. Without a control block, no index counts as transparent.
  DGifSavedExtensionToGCB(const_cast<GifFileType*>(&gif),
                          static_cast<int>(&image - gif.SavedImages), &control);
  for (int y = 0; y < desc.Height; ++y) {
    const int canvasY = desc.Top + y;
    // Frames may overhang the screen: with Left 8, Width 5 and a canvas 10 wide, x 0 and 1 are
    // drawn and 2 to 4 skipped.
    if (canvasY < 0 || canvasY >= canvas.height) continue;
    for (int x = 0; x < desc.Width; ++x) {
      const int canvasX = desc.Left + x;
      if (canvasX < 0 || canvasX >= canvas.width) continue;
      const int index = image.RasterBits[static_cast<std::size_t>(y) * desc.Width + x];
      if (index == control.TransparentColor) continue;
      Rgba16& pixel = canvas.at(canvasX, canvasY);
      // An index beyond the map becomes opaque black instead of reading past Colors. Transparency
      // was tested first, so a transparent index outside the map still draws nothing.
      if (map == nullptr || index >= map->ColorCount) {
        pixel = Rgba16{0, 0, 0, 0xFFFF};
        continue;
      }
      pixel = gifPixel(map->Colors[index]);
    }
  }
}

// Clears to transparent, within the canvas: Top 3 and Height 4 on a canvas 5 high clear rows 3 and
// 4.
void clearRect(const GifImageDesc& desc, Image& canvas) {
  for (int y = std::max(desc.Top, 0); y < std::min(desc.Top + desc.Height, canvas.height); ++y) {
    for (int x = std::max(desc.Left, 0); x < std::min(desc.Left + desc.Width, canvas.width); ++x) {
      canvas.at(x, y) = Rgba16{0, 0, 0, 0};
    }
  }
}

// Reads every frame's descriptor once, skipping its pixels, and checks what DGifSlurp would
// otherwise allocate unchecked: a raster of the size each descriptor says, up to 2 GiB for a
// file of a few dozen bytes. Each frame's sides are checked as a still picture's are, and both
// the screens of all frames and their rasters must be within maxPixels.
void checkFrames(const std::vector<uint8_t>& bytes, const std::string& name, long long maxPixels) {
  GifBytes source{bytes.data(), bytes.size(), 0};
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, readGifBytes, &error));
  if (!gif) failGif(name, error);
  const auto check = [&](int result) {
    if (result != GIF_OK) failGif(name, gif->Error);
  };
  long long count = 0;
  long long rasters = 0;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    check(DGifGetRecordType(gif.get(), &record));
    if (record == TERMINATE_RECORD_TYPE) break;
    GifByteType* block = nullptr;
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      check(DGifGetExtension(gif.get(), &code, &block));
      while (block != nullptr) check(DGifGetExtensionNext(gif.get(), &block));
    } else if (record == IMAGE_DESC_RECORD_TYPE) {
      check(DGifGetImageDesc(gif.get()));
      checkPictureSize(name, gif->Image.Width, gif->Image.Height);
      ++count;
      rasters += static_cast<long long>(gif->Image.Width) * gif->Image.Height;
      int codeSize = 0;
      check(DGifGetCode(gif.get(), &codeSize, &block));
      while (block != nullptr) check(DGifGetCodeNext(gif.get(), &block));
    }
  }
  if (count < 1) failInputOutput(name + ": the GIF holds no frame");
  const long long screens = count * gif->SWidth * gif->SHeight;
  if (screens > maxPixels) {
    failInputOutput(name + ": " + std::to_string(count) + " frames of " +
                    std::to_string(gif->SWidth) + "x" + std::to_string(gif->SHeight) +
                    " are more than " + std::to_string(maxPixels) + " pixels");
  }
  if (rasters > maxPixels) {
    failInputOutput(name + ": the frames' pictures hold " + std::to_string(rasters) +
                    " pixels in all, more than " + std::to_string(maxPixels));
  }
  // Every frame is kept as shown, the screen's canvas twice more (the one drawn on and the one a
  // frame disposed to its predecessor brings back), and giflib's raster of a byte a pixel.
  checkMemoryBudget(name, "decoding every frame",
                    bytes.size() +
                        sizeof(Rgba16) * static_cast<uint64_t>(screens + 2 * screens / count) +
                        static_cast<uint64_t>(rasters));
}

}  // namespace

std::vector<Image> animatedGifFrames(const std::vector<uint8_t>& bytes, const std::string& name,
                                     long long maxPixels) {
  GifBytes source{bytes.data(), bytes.size(), 0};
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, readGifBytes, &error));
  if (!gif) failGif(name, error);
  const int width = gif->SWidth;
  const int height = gif->SHeight;
  // The screen's size is known from the header: check it before any frame is decoded.
  checkPictureSize(name, width, height);
  checkFrames(bytes, name, maxPixels);
  if (DGifSlurp(gif.get()) != GIF_OK) failGif(name, gif->Error);
  if (gif->ImageCount < 1) failInputOutput(name + ": the GIF holds no frame");
  std::vector<Image> frames;
  Image canvas(width, height);
  for (Rgba16& pixel : canvas.pixels) pixel = Rgba16{0, 0, 0, 0};
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif.get(), i, &control);
    // Saved before drawing, since this disposal restores what the frame covered; other frames skip
    // the copy.
    const Image before = control.DisposalMode == DISPOSE_PREVIOUS ? canvas : Image{};
    drawFrame(*gif, image, canvas);
    frames.push_back(canvas);
    if (control.DisposalMode == DISPOSE_BACKGROUND) clearRect(image.ImageDesc, canvas);
    if (control.DisposalMode == DISPOSE_PREVIOUS) canvas = before;
  }
  return frames;
}

}  // namespace veldot::image
