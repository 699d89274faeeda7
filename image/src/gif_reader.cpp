#include "gif_reader.h"

#include <cstring>

#include "gif_bytes.h"
#include "input_failure.h"
#include "picture_size.h"
#include "whole_file_decoder.h"

namespace veldot::image {

namespace {

constexpr std::size_t kMaxCommentBytes = 1 << 16;
constexpr std::size_t kMaxComments = 16;

class GifDecoder {
 public:
  GifDecoder(const std::vector<uint8_t>& bytes, const std::string& name)
      : source_{bytes.data(), bytes.size(), 0}, name_(name) {
    int error = 0;
    gif_ = DGifOpen(&source_, readGifBytes, &error);
    // gif_ is null here, so the code comes from the local error and not from the handle.
    if (gif_ == nullptr) fail(error);
  }
  GifDecoder(const GifDecoder&) = delete;
  GifDecoder& operator=(const GifDecoder&) = delete;
  ~GifDecoder() { DGifCloseFile(gif_, nullptr); }

  // The comment extensions before the first frame, each its sub-blocks joined, within bounds so
  // that a file of endless comments costs no memory.
  std::vector<PictureNote> commentsBeforeFirstFrame() {
    std::vector<PictureNote> notes;
    for (;;) {
      GifRecordType record = UNDEFINED_RECORD_TYPE;
      check(DGifGetRecordType(gif_, &record));
      if (record != EXTENSION_RECORD_TYPE) return notes;
      int code = 0;
      GifByteType* block = nullptr;
      check(DGifGetExtension(gif_, &code, &block));
      std::string text;
      for (; block != nullptr; check(DGifGetExtensionNext(gif_, &block))) {
        if (code == COMMENT_EXT_FUNC_CODE && text.size() < kMaxCommentBytes) {
          text.append(reinterpret_cast<const char*>(block + 1), block[0]);
        }
      }
      if (code == COMMENT_EXT_FUNC_CODE && notes.size() < kMaxComments) {
        notes.push_back(PictureNote{"Comment", std::move(text)});
      }
    }
  }

  Image firstFrame() {
    checkPictureSize(name_, gif_->SWidth, gif_->SHeight);
    // Matches no colour index, so a frame without a graphics control block is fully opaque.
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
      GifRecordType record = UNDEFINED_RECORD_TYPE;
      check(DGifGetRecordType(gif_, &record));
      if (record == TERMINATE_RECORD_TYPE) {
        failInputOutput(name_ + ": corrupt GIF: the file holds no picture");
      }
      // When several control blocks come before the picture, the last one counts.
      if (record == EXTENSION_RECORD_TYPE) transparent = readExtension(transparent);
      if (record == IMAGE_DESC_RECORD_TYPE) break;
    }
    check(DGifGetImageDesc(gif_));
    const GifImageDesc frame = gif_->Image;
    checkPictureSize(name_, frame.Width, frame.Height);
    // A frame's own table wins over the file's shared one. giflib owns both, so the pointer is
    // good only while the handle is open.
    const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif_->SColorMap;
    if (colours == nullptr) failInputOutput(name_ + ": corrupt GIF: the picture has no colours");

    Image image(gif_->SWidth, gif_->SHeight);
    // The frame may cover only part of the screen; the rest stays transparent.
    std::fill(image.pixels.begin(), image.pixels.end(), Rgba16{0, 0, 0, 0});
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    // Interlaced frames store every 8th row from 0, every 8th from 4, every 4th from 2, then
    // every 2nd from 1.
    constexpr int kFirst[] = {0, 4, 2, 1};
    // A frame of 10 rows arrives as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < (frame.Interlace ? 4 : 1); ++pass) {
      const int first = frame.Interlace ? kFirst[pass] : 0;
      const int step = frame.Interlace ? kStep[pass] : 1;
      for (int row = first; row < frame.Height; row += step) {
        // Rows come out of one compressed stream, so even a row that falls off the screen has to
        // be read to reach the next.
        check(DGifGetLine(gif_, line.data(), frame.Width));
        placeLine(line, frame, row, *colours, transparent, image);
      }
    }
    return image;
  }

 private:
  // The frame's row on the screen: what falls outside it is dropped; an index beyond the colour
  // table is black.
  static void placeLine(const std::vector<GifPixelType>& line, const GifImageDesc& frame, int row,
                        const ColorMapObject& colours, int transparent, Image& image) {
    // Added in 64 bits so that the offset cannot overflow.
    const int64_t y = int64_t{frame.Top} + row;
    if (y < 0 || y >= image.height) return;
    for (int x = 0; x < frame.Width; ++x) {
      const int64_t screenX = int64_t{frame.Left} + x;
      if (screenX < 0 || screenX >= image.width) continue;
      const int index = line[static_cast<std::size_t>(x)];
      Rgba16 pixel{0, 0, 0, 0xFFFF};
      // Tested before the table's size, so a transparent index may lie beyond the table.
      if (index == transparent) {
        pixel = Rgba16{0, 0, 0, 0};
      } else if (index < colours.ColorCount) {
        pixel = gifPixel(colours.Colors[index]);
      }
      image.at(static_cast<int>(screenX), static_cast<int>(y)) = pixel;
    }
  }

  // Skips an extension; a graphics control block before the frame gives its transparent index.
  int readExtension(int transparent) {
    // An extension is a chain of blocks, and all must be read before the next record. In each, the
    // first byte is the length and the data follows.
    int code = 0;
    GifByteType* block = nullptr;
    check(DGifGetExtension(gif_, &code, &block));
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
      GraphicsControlBlock control;
      // A block of the wrong length is refused, and the earlier index stays.
      if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
        transparent = control.TransparentColor;
      }
    }
    while (block != nullptr) check(DGifGetExtensionNext(gif_, &block));
    return transparent;
  }

  void check(int result) const {
    if (result != GIF_OK) fail(gif_->Error);
  }

  [[noreturn]] void fail(int error) const {
    // Running out of bytes is told apart from bad data, so a cut-off file gets its own message.
    if (error == D_GIF_ERR_READ_FAILED || error == D_GIF_ERR_EOF_TOO_SOON) {
      failInputOutput(name_ + ": truncated GIF: the file ends before the picture does");
    }
    if (error == D_GIF_ERR_NOT_ENOUGH_MEM) failInputOutput(name_ + ": out of memory");
    const char* reason = GifErrorString(error);
    failInputOutput(name_ + ": corrupt GIF (" + (reason != nullptr ? reason : "unknown error") +
                    ")");
  }

  GifBytes source_;
  const std::string& name_;
  GifFileType* gif_ = nullptr;
};

// The logical screen's size, from the bytes after the signature.
PictureSize gifHeader(const std::vector<uint8_t>& bytes, const std::string& name) {
  if (bytes.size() < 13) failTruncated(name, "GIF");
  const int width = bytes[6] | bytes[7] << 8;
  const int height = bytes[8] | bytes[9] << 8;
  checkPictureSize(name, width, height);
  // The first frame is shown on the whole screen, a pixel for each of the screen's: the screen's
  // size, not the frame's, is what decoding holds.
  return PictureSize{width, height, uint64_t{sizeof(Rgba16)} * width * height + width};
}

// A file whose comments cannot be read has its fault reported when its picture is decoded.
std::vector<PictureNote> gifNotes(const std::vector<uint8_t>& bytes) {
  try {
    GifDecoder decoder(bytes, "");
    return decoder.commentsBeforeFirstFrame();
  } catch (const host::Error&) {
    return {};
  }
}

constexpr WholeFileFormat kGifFile{gifHeader, decodeGif, gifNotes};

}  // namespace

std::unique_ptr<PictureDecoder> openGif(std::unique_ptr<ByteSource> source) {
  return std::make_unique<WholeFileDecoder>(std::move(source), kGifFile);
}

// The length test comes first, so short input is a plain no and is never read past its end.
bool looksLikeGif(std::span<const uint8_t> bytes) {
  return bytes.size() >= 6 && (std::memcmp(bytes.data(), "GIF87a", 6) == 0 ||
                               std::memcmp(bytes.data(), "GIF89a", 6) == 0);
}

// The read options go unused: GIF samples are palette indices, so there is no float range to
// apply.
Image decodeGif(const std::vector<uint8_t>& bytes, const std::string& name, const ReadOptions&) {
  GifDecoder decoder(bytes, name);
  return decoder.firstFrame();
}

}  // namespace veldot::image
