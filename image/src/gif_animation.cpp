#include "gif_animation.h"

#include <gif_lib.h>

#include <exception>
#include <memory>
#include <vector>

#include "colour_slots.h"
#include "frame_palette.h"
#include "input_failure.h"

namespace veldot::image {

namespace {

// giflib is C: a failed write is recorded and reported as a short write, never thrown through it.
int writeToOutput(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* sink = static_cast<GifAnimation::Sink*>(gif->UserData);
  if (sink->failure) return 0;
  try {
    sink->out->write(bytes, static_cast<std::size_t>(count));
  } catch (...) {
    sink->failure = std::current_exception();
    return 0;
  }
  return count;
}

[[noreturn]] void failGif(const GifAnimation::Sink& sink, int error) {
  if (sink.failure) std::rethrow_exception(sink.failure);
  const OutputFile& out = *sink.out;
  const char* reason = GifErrorString(error);
  failInputOutput("cannot write " + out.path() + ": " + (reason ? reason : "GIF encoder failed"));
}

struct MapDeleter {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// A giflib colour map of palette, padded to the power of two GIF needs.
std::unique_ptr<ColorMapObject, MapDeleter> colourMap(const FramePalette& palette) {
  int size = 2;
  while (size < static_cast<int>(palette.colours.size())) size *= 2;
  std::vector<GifColorType> colours(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < palette.colours.size(); ++i) {
    const uint32_t colour = palette.colours[i];
    colours[i] = GifColorType{static_cast<GifByteType>(redOf(colour)),
                              static_cast<GifByteType>(greenOf(colour)),
                              static_cast<GifByteType>(blueOf(colour))};
  }
  return std::unique_ptr<ColorMapObject, MapDeleter>(GifMakeMapObject(size, colours.data()));
}

}  // namespace

GifAnimation::GifAnimation(OutputFile& out, int width, int height, int loopCount)
    : sink_{&out, nullptr}, width_(width), height_(height) {
  int error = 0;
  gif_ = EGifOpen(&sink_, writeToOutput, &error);
  if (gif_ == nullptr) failGif(sink_, error);
  EGifSetGifVersion(gif_, true);
  if (EGifPutScreenDesc(gif_, width, height, 8, 0, nullptr) != GIF_OK) failGif(sink_, gif_->Error);
  // The loop count lives in the application extension every browser reads.
  const GifByteType loop[3] = {1, static_cast<GifByteType>(loopCount & 0xFF),
                               static_cast<GifByteType>(loopCount >> 8 & 0xFF)};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") != GIF_OK ||
      EGifPutExtensionBlock(gif_, 3, loop) != GIF_OK || EGifPutExtensionTrailer(gif_) != GIF_OK) {
    failGif(sink_, gif_->Error);
  }
}

GifAnimation::~GifAnimation() {
  if (gif_ != nullptr) {
    int error = 0;
    EGifCloseFile(gif_, &error);
  }
}

bool GifAnimation::add(const Picture& frame, int delay) {
  const FramePalette palette = framePalette(frame);
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const size_t length = EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) !=
      GIF_OK) {
    failGif(sink_, gif_->Error);
  }
  const auto map = colourMap(palette);
  if (!map || EGifPutImageDesc(gif_, 0, 0, width_, height_, false, map.get()) != GIF_OK) {
    failGif(sink_, gif_ ? gif_->Error : E_GIF_ERR_NOT_ENOUGH_MEM);
  }
  std::vector<GifPixelType> row(static_cast<std::size_t>(width_));
  ColourSlots indices;
  for (int y = 0; y < height_; ++y) {
    const uint32_t* pixels = &frame.pixels[static_cast<std::size_t>(y) * width_];
    for (int x = 0; x < width_; ++x) {
      const uint32_t colour = pixels[x] & 0x00FFFFFFu;
      ColourSlots::Slot& slot = indices[colour];
      if (slot.colour != colour) slot = ColourSlots::Slot{colour, paletteIndexOf(colour, palette)};
      row[static_cast<std::size_t>(x)] = static_cast<GifPixelType>(slot.value);
    }
    if (EGifPutLine(gif_, row.data(), width_) != GIF_OK) failGif(sink_, gif_->Error);
  }
  return palette.exact;
}

void GifAnimation::finish() {
  int error = 0;
  GifFileType* gif = gif_;
  gif_ = nullptr;
  if (EGifCloseFile(gif, &error) != GIF_OK) failGif(sink_, error);
}

}  // namespace veldot::image
