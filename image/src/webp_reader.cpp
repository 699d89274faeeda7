/*
 * Turns WebP files held whole in memory into 16-bit RGBA pictures. openWebp hands the source to a
 * WholeFileDecoder, which works through the three functions in kWebpFile: the header check and
 * then the notes when the file is opened, the decoding at the first read of rows. Decoding takes
 * libwebp's still decoder, or its animation decoder for the first frame of an animation. Both
 * paths give 8-bit RGBA, which widenRgba spreads to 16 bits.
 */
#include "webp_reader.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>

#include "exif_description.h"
#include "input_failure.h"
#include "picture_size.h"
#include "webp_canvas.h"
#include "whole_file_decoder.h"

namespace veldot::image {

namespace {

[[noreturn]] void failTruncated(const std::string& name) {
  failInputOutput(name + ": truncated WebP: the file ends before the picture does");
}

// Serves both the header check and the decoding. Call it only with a status other than OK:
// whatever is not singled out here is reported as a bad bitstream.
[[noreturn]] void failStatus(const std::string& name, VP8StatusCode status) {
  if (status == VP8_STATUS_NOT_ENOUGH_DATA) failTruncated(name);
  if (status == VP8_STATUS_OUT_OF_MEMORY) failInputOutput(name + ": out of memory");
  failInputOutput(name + ": corrupt WebP (" +
                  (status == VP8_STATUS_UNSUPPORTED_FEATURE ? "a feature libwebp does not support"
                                                            : "bad bitstream") +
                  ")");
}

// The canvas after the first frame; its memory is the decoder's.
Image firstFrame(const std::vector<uint8_t>& bytes, const std::string& name) {
  const WebpAnimationDecoder decoder(bytes);
  WebPAnimInfo info;
  if (decoder.get() == nullptr || WebPAnimDecoderGetInfo(decoder.get(), &info) == 0) {
    failInputOutput(name + ": corrupt WebP animation");
  }
  // Checked before the canvas sides are narrowed to int and the 16-bit picture is allocated.
  checkPictureSize(name, info.canvas_width, info.canvas_height);
  uint8_t* canvas = nullptr;
  int timestamp = 0;
  if (WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp) == 0) {
    failInputOutput(name + ": corrupt WebP animation: its first frame cannot be decoded");
  }
  Image image(static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height));
  // Must run while decoder is alive, since canvas points into its memory.
  widenRgba(canvas, image);
  return image;
}

PictureSize webpHeader(const std::vector<uint8_t>& bytes, const std::string& name) {
  WebPBitstreamFeatures features;
  const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
  if (status != VP8_STATUS_OK) failStatus(name, status);
  checkPictureSize(name, features.width, features.height);
  // An animation's decoder holds two canvases of four bytes a pixel, a still its RGBA, beside
  // the picture.
  const uint64_t pixels = uint64_t(features.width) * features.height;
  // With an Rgba16 of 8 bytes, a 1000 x 500 still counts 500000 * (4 + 8) = 6000000 bytes, an
  // animation of that size 500000 * (8 + 8) = 8000000.
  const uint64_t working = features.has_animation != 0 ? 8 : 4;
  return PictureSize{features.width, features.height, pixels * (working + sizeof(Rgba16))};
}

// The ImageDescription of the file's EXIF chunk, where it has one.
std::vector<PictureNote> webpNotes(const std::vector<uint8_t>& bytes) {
  const WebPData data{bytes.data(), bytes.size()};
  WebPDemuxer* demuxer = WebPDemux(&data);
  // Notes are optional, so a file the demuxer refuses just has none; the picture may still be
  // decoded.
  if (demuxer == nullptr) return {};
  std::vector<PictureNote> notes;
  WebPChunkIterator chunk;
  // Chunks are numbered from 1. The iterator points into bytes and is released only when a chunk
  // was found.
  if (WebPDemuxGetChunk(demuxer, "EXIF", 1, &chunk) != 0) {
    const std::optional<std::string> description =
        exifDescription(std::span<const uint8_t>(chunk.chunk.bytes, chunk.chunk.size));
    if (description) notes.push_back(PictureNote{"ImageDescription", *description});
    WebPDemuxReleaseChunkIterator(&chunk);
  }
  WebPDemuxDelete(demuxer);
  return notes;
}

// WholeFileDecoder keeps a reference to its format, so this must outlive every decoder; at
// namespace scope it does.
constexpr WholeFileFormat kWebpFile{webpHeader, decodeWebp, webpNotes};

}  // namespace

std::unique_ptr<PictureDecoder> openWebp(std::unique_ptr<ByteSource> source) {
  return std::make_unique<WholeFileDecoder>(std::move(source), kWebpFile);
}

// The length test keeps both comparisons in range. Bytes 4 to 7, the RIFF size, are not looked at.
bool looksLikeWebp(std::span<const uint8_t> bytes) {
  return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
         std::memcmp(bytes.data() + 8, "WEBP", 4) == 0;
}

Image decodeWebp(const std::vector<uint8_t>& bytes, const std::string& name, const ReadOptions&) {
  WebPBitstreamFeatures features;
  const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
  if (status != VP8_STATUS_OK) failStatus(name, status);
  // WebPDecode handles stills only, so animations leave here; firstFrame checks the canvas size
  // itself.
  if (features.has_animation != 0) return firstFrame(bytes, name);
  checkPictureSize(name, features.width, features.height);
  const auto pixels = static_cast<std::size_t>(features.width) * features.height;
  std::vector<uint8_t> rgba(pixels * 4);
  WebPDecoderConfig config;
  if (WebPInitDecoderConfig(&config) == 0) failInputOutput(name + ": libwebp cannot start");
  config.output.colorspace = MODE_RGBA;
  // libwebp writes straight into rgba, within the stride and size given below, and does not take
  // ownership of it.
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = rgba.data();
  config.output.u.RGBA.stride = features.width * 4;
  config.output.u.RGBA.size = rgba.size();
  const VP8StatusCode decoded = WebPDecode(bytes.data(), bytes.size(), &config);
  // Comes before the status test so that a failed decoding releases whatever libwebp holds too;
  // rgba, being external, stays valid for widenRgba.
  WebPFreeDecBuffer(&config.output);
  if (decoded != VP8_STATUS_OK) failStatus(name, decoded);
  Image image(features.width, features.height);
  widenRgba(rgba.data(), image);
  return image;
}

}  // namespace veldot::image
