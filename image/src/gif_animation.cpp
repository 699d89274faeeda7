/*
 * Encodes each frame as a small GIF in memory and joins the frames' blocks into one file.
 * encodeGifFrame strips its GIF down to those blocks; a GifAnimation writes the file's head when
 * constructed, add appends the blocks, and finish writes the trailer. Both write through
 * writeToSink, whose Sink names either a file or a byte vector and keeps the first exception until
 * failGif throws it again.
 */
#include "gif_animation.h"

#include <gif_lib.h>

#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "colour_slots.h"
#include "frame_palette.h"
#include "input_failure.h"

namespace veldot::image {

namespace {

// giflib is C: a failed write is recorded and reported as a short write, never thrown through it.
int writeToSink(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* sink = static_cast<GifAnimation::Sink*>(gif->UserData);
  // After one failure nothing more is written, not even by the closing call, and the first
  // exception is the one kept.
  if (sink->failure) return 0;
  try {
    if (sink->out != nullptr) {
      sink->out->write(bytes, static_cast<std::size_t>(count));
    } else {
      sink->bytes->insert(sink->bytes->end(), bytes, bytes + count);
    }
  } catch (...) {
    sink->failure = std::current_exception();
    return 0;
  }
  return count;
}

[[noreturn]] void failGif(const GifAnimation::Sink& sink, int error) {
  // The kept exception goes first, since giflib itself knows only that a write came up short.
  if (sink.failure) std::rethrow_exception(sink.failure);
  const char* reason = GifErrorString(error);
  const std::string what = reason ? reason : "GIF encoder failed";
  if (sink.out == nullptr) throw std::runtime_error("GIF frame: " + what);
  failInputOutput("cannot write " + sink.out->path() + ": " + what);
}

struct MapDeleter {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// A giflib colour map of palette, padded to the power of two GIF needs.
std::unique_ptr<ColorMapObject, MapDeleter> colourMap(const FramePalette& palette) {
  // Five colours get a map of 8, 252 get 256, and a single colour still gets 2. The entries left
  // over stay black and no pixel uses them.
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

// The header and logical screen descriptor giflib writes first, with no global colour table.
constexpr std::size_t kScreenBytes = 13;

// For clean-up when something else has already failed: the result of closing is dropped. Paths
// that must report it call EGifCloseFile themselves.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    EGifCloseFile(gif, &error);
  }
};

}  // namespace

GifFrame encodeGifFrame(const Picture& frame, int delay) {
  const FramePalette palette = framePalette(frame);
  std::vector<uint8_t> bytes;
  // giflib keeps this address, and closing writes through it, so sink and bytes are declared
  // before gif and outlive it.
  GifAnimation::Sink sink{nullptr, &bytes, nullptr};
  int error = 0;
  // A one-frame GIF of its own, of which the frame's blocks are kept: between the screen
  // descriptor and the trailer.
  std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&sink, writeToSink, &error));
  if (!gif) failGif(sink, error);
  // Asks for GIF89a, the version that has extension blocks; it must be set before the screen
  // descriptor, which writes the header.
  EGifSetGifVersion(gif.get(), true);
  if (EGifPutScreenDesc(gif.get(), frame.width, frame.height, 8, 0, nullptr) != GIF_OK) {
    failGif(sink, gif->Error);
  }
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  // Counted in hundredths of a second, so 4 is 25 frames a second.
  control.DelayTime = delay;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const size_t length = EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) !=
      GIF_OK) {
    failGif(sink, gif->Error);
  }
  const auto map = colourMap(palette);
  if (!map) throw std::bad_alloc();
  // With no global colour table, each frame carries its own here, which is what lets frames
  // encoded apart be joined.
  if (EGifPutImageDesc(gif.get(), 0, 0, frame.width, frame.height, false, map.get()) != GIF_OK) {
    failGif(sink, gif->Error);
  }
  std::vector<GifPixelType> row(static_cast<std::size_t>(frame.width));
  ColourSlots indices;
  for (int y = 0; y < frame.height; ++y) {
    const uint32_t* pixels = &frame.pixels[static_cast<std::size_t>(y) * frame.width];
    for (int x = 0; x < frame.width; ++x) {
      // Palette colours have 24 bits, so the top byte is cleared before comparing and looking up.
      const uint32_t colour = pixels[x] & 0x00FFFFFFu;
      ColourSlots::Slot& slot = indices[colour];
      // The slot remembers a colour's index, so paletteIndexOf runs only when the slot holds some
      // other colour.
      if (slot.colour != colour) slot = ColourSlots::Slot{colour, paletteIndexOf(colour, palette)};
      row[static_cast<std::size_t>(x)] = static_cast<GifPixelType>(slot.value);
    }
    if (EGifPutLine(gif.get(), row.data(), frame.width) != GIF_OK) failGif(sink, gif->Error);
  }
  // Released first so that the deleter cannot close it a second time. Closing writes the trailer
  // and frees the handle, so the error comes back through the variable rather than gif->Error.
  GifFileType* open = gif.release();
  if (EGifCloseFile(open, &error) != GIF_OK) failGif(sink, error);
  if (bytes.size() < kScreenBytes + 1) throw std::logic_error("GIF frame: no image written");
  // Drops the 13 bytes in front and the one-byte trailer: a GIF of 813 bytes leaves 799.
  return GifFrame{std::vector<uint8_t>(bytes.begin() + kScreenBytes, bytes.end() - 1),
                  palette.exact};
}

GifAnimation::GifAnimation(OutputFile& out, int width, int height, int loopCount,
                           const std::string& comment)
    : sink_{&out, nullptr, nullptr} {
  int error = 0;
  // giflib holds the address of sink_, so this object must stay where it is until the file is
  // closed.
  gif_ = EGifOpen(&sink_, writeToSink, &error);
  if (gif_ == nullptr) failGif(sink_, error);
  EGifSetGifVersion(gif_, true);
  if (EGifPutScreenDesc(gif_, width, height, 8, 0, nullptr) != GIF_OK) failGif(sink_, gif_->Error);
  // The loop count lives in the application extension every browser reads.
  const GifByteType loop[3] = {1, static_cast<GifByteType>(loopCount & 0xFF),
                               static_cast<GifByteType>(loopCount >> 8 & 0xFF)};
  // The 11 bytes identify the extension and the 3 hold its data, the count's low byte first: 300
  // loops are 1, 44, 1.
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") != GIF_OK ||
      EGifPutExtensionBlock(gif_, 3, loop) != GIF_OK || EGifPutExtensionTrailer(gif_) != GIF_OK) {
    failGif(sink_, gif_->Error);
  }
  if (!comment.empty() && EGifPutComment(gif_, comment.c_str()) != GIF_OK) {
    failGif(sink_, gif_->Error);
  }
}

GifAnimation::~GifAnimation() {
  // Null after finish, so this acts only on an animation given up early.
  if (gif_ != nullptr) GifCloser{}(gif_);
}

// Takes blocks as encodeGifFrame returns them, and only before finish, whose trailer ends the
// file. A failed write throws straight to the caller, as giflib is not involved.
void GifAnimation::add(const std::vector<uint8_t>& frame) {
  // giflib has written everything it was given: the frame's blocks follow straight after.
  sink_.out->write(frame.data(), frame.size());
}

void GifAnimation::finish() {
  int error = 0;
  GifFileType* gif = gif_;
  // Cleared before closing, so that the destructor leaves the handle alone even when failGif
  // throws. Call finish once, after the last add.
  gif_ = nullptr;
  if (EGifCloseFile(gif, &error) != GIF_OK) failGif(sink_, error);
}

}  // namespace veldot::image
