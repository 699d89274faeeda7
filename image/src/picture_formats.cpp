// The kinds of picture file the readers know, and what every decoder shares.
#include <algorithm>

#include "gif_reader.h"
#include "input_failure.h"
#include "jpeg_reader.h"
#include "pfm_reader.h"
#include "picture_decoder.h"
#include "png_reader.h"
#include "pnm_reader.h"
#include "tiff_reader.h"
#include "webp_reader.h"

namespace veldot::image {

namespace {

// Finds which format a source holds, hands the source to that format's decoder, and words the
// errors decoders share. openDecoder tries these entries from the top and the first that
// recognises the bytes wins, so order matters wherever two signatures could both match.
const PictureFormat kFormats[] = {
    {"PNG", kPngSignatureSize, looksLikePng, openPng},
    {"PNM", kPnmSignatureSize, looksLikePnm, openPnm},
    {"PFM", kPfmSignatureSize, looksLikePfm, openPfm},
    {"JPEG", kJpegSignatureSize, looksLikeJpeg, openJpeg},
    {"WebP", kWebpSignatureSize, looksLikeWebp, openWebp},
    {"GIF", kGifSignatureSize, looksLikeGif, openGif},
    {"TIFF", kTiffSignatureSize, looksLikeTiff, openTiff},
};

// Written out by hand, not built from kFormats, so a new entry there needs its name added here
// too.
const char* const kKinds = "PNG, PNM (PBM, PGM, PPM, PFM), JPEG, WebP, GIF or TIFF";

}  // namespace

std::span<const PictureFormat> pictureFormats() {
  return kFormats;
}

std::unique_ptr<PictureDecoder> openDecoder(std::unique_ptr<ByteSource> source) {
  std::size_t longest = 0;
  for (const PictureFormat& format : pictureFormats()) {
    longest = std::max(longest, format.signatureSize);
  }
  // One peek, as long as the longest signature, serves every format and leaves the source at its
  // first byte for open.
  const std::span<const uint8_t> first = source->peek(longest);
  if (first.empty()) {
    failInputOutput(source->name() + ": the file is empty; expected " + kKinds);
  }
  for (const PictureFormat& format : pictureFormats()) {
    // A file can be shorter than a signature: with 5 bytes there and 8 wanted, recognises gets 5,
    // where first(8) would run past the span.
    if (format.recognises(first.first(std::min(first.size(), format.signatureSize)))) {
      return format.open(std::move(source));
    }
  }
  failInputOutput(source->name() + ": not a picture veldot reads; expected " + kKinds);
}

host::Image decodeRemainingRows(PictureDecoder& decoder) {
  // Checked before the image is allocated. The product is taken in 64 bits: 32767 x 32767 pixels
  // at 8 bytes each are 8,589,410,312 bytes, more than 32 bits hold.
  checkMemoryBudget(decoder.name(), "holding the picture whole",
                    sizeof(host::Rgba16) * static_cast<uint64_t>(decoder.width()) *
                        static_cast<uint64_t>(decoder.height()));
  host::Image image(decoder.width(), decoder.height());
  // read wants at least one row, so an empty image skips it. The count is the full height, which
  // suits a decoder no rows have been read from.
  if (!image.pixels.empty()) decoder.read(image.pixels.data(), image.height);
  return image;
}

void failTruncated(const std::string& name, const char* kind) {
  failInputOutput(name + ": truncated " + kind + ": the file ends before the picture does");
}

void failCorrupt(const std::string& name, const char* kind, const std::string& what) {
  failInputOutput(name + ": corrupt " + kind + ": " + what);
}

void failCorruptQuoting(const std::string& name, const char* kind,
                        const std::string& libraryMessage) {
  failInputOutput(name + ": corrupt " + kind + " (" + libraryMessage + ")");
}

// Takes 64-bit sides so that a header's large values arrive unnarrowed: 32767 x 1 passes, 32768 x
// 1 throws.
void checkPictureSides(const std::string& name, uint64_t width, uint64_t height) {
  if (width <= static_cast<uint64_t>(host::kMaxPictureSide) &&
      height <= static_cast<uint64_t>(host::kMaxPictureSide)) {
    return;
  }
  failInputOutput(name + ": the picture is " + std::to_string(width) + "x" +
                  std::to_string(height) + " pixels; veldot takes sides up to " +
                  std::to_string(host::kMaxPictureSide));
}

}  // namespace veldot::image
