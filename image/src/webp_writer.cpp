/*
 * Writes a still picture as lossless WebP, with its description as EXIF when there is one. begin
 * checks the size and memory, write gathers bands of rows from the top down as packed RGB, and
 * commit does all the encoding, because libwebp's encoder takes the picture whole. The description
 * is added afterwards by muxing the encoded file anew, so it may be set at any time before commit.
 */
#include <webp/encode.h>
#include <webp/mux.h>

#include <vector>

#include "exif_description.h"
#include "input_failure.h"
#include "output_file.h"
#include "picture_types.h"
#include "picture_writers.h"

namespace veldot::image {

namespace {

constexpr int kMaxWebpSide = WEBP_MAX_DIMENSION;

}  // namespace

// The muxer is created with 0, borrowing webp instead of copying it, so webp must last until the
// assembly is done. Assembling allocates separate bytes, which is why they can be read after the
// muxer is deleted. The && chain stops at the first failure, and a null muxer may be passed to
// WebPMuxDelete.
std::vector<uint8_t> withExif(const std::vector<uint8_t>& webp, const std::vector<uint8_t>& exif) {
  const WebPData image{webp.data(), webp.size()};
  const WebPData metadata{exif.data(), exif.size()};
  WebPMux* mux = WebPMuxCreate(&image, 0);
  WebPData assembled{nullptr, 0};
  const bool done = mux != nullptr && WebPMuxSetChunk(mux, "EXIF", &metadata, 1) == WEBP_MUX_OK &&
                    WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
  WebPMuxDelete(mux);
  if (!done) {
    WebPDataClear(&assembled);
    failInputOutput("the WebP muxer cannot add the picture's EXIF");
  }
  std::vector<uint8_t> bytes(assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
  return bytes;
}

namespace {

class WebpFile final : public PictureFile {
 public:
  explicit WebpFile(const std::string& path) : file_(path) {}

  OutputFormat format() const override { return OutputFormat::kWebp; }
  void describe(const std::string& description) override { description_ = description; }

  void begin(int width, int height) override {
    if (width > kMaxWebpSide || height > kMaxWebpSide) {
      failInputOutput("cannot write " + file_.path() + ": the picture is " + std::to_string(width) +
                      "x" + std::to_string(height) + " pixels and WebP holds sides up to " +
                      std::to_string(kMaxWebpSide) + "; write PNG instead");
    }
    // The picture as RGB, and libwebp's lossless encoder beside it: its ARGB copy and its
    // search's buffers, some 32 bytes a pixel measured.
    checkMemoryBudget(file_.path(), "encoding the WebP",
                      uint64_t{35} * static_cast<uint64_t>(width) * static_cast<uint64_t>(height));
    width_ = width;
    height_ = height;
    // Room for every row at once, 1500000 bytes for 1000 x 500, so that write never regrows the
    // buffer and holds two copies of it.
    rgb_.reserve(static_cast<std::size_t>(width) * height * 3);
  }

  // rows holds count full rows of the width given to begin, without padding.
  void write(const uint32_t* rows, int count) override {
    const std::size_t pixels = static_cast<std::size_t>(width_) * count;
    for (std::size_t i = 0; i < pixels; ++i) {
      rgb_.insert(rgb_.end(),
                  {static_cast<uint8_t>(redOf(rows[i])), static_cast<uint8_t>(greenOf(rows[i])),
                   static_cast<uint8_t>(blueOf(rows[i]))});
    }
  }

  // Needs all the rows announced to begin: the encoder reads width_ * 3 * height_ bytes from rgb_.
  // Any failure throws before file_.commit is reached.
  void commit() override {
    uint8_t* encoded = nullptr;
    const std::size_t size =
        WebPEncodeLosslessRGB(rgb_.data(), width_, height_, width_ * 3, &encoded);
    if (size == 0) {
      WebPFree(encoded);
      failInputOutput("cannot write " + file_.path() + ": the WebP encoder failed");
    }
    // Copied into a vector so that libwebp's buffer can be freed at once and withExif can replace
    // the bytes.
    std::vector<uint8_t> bytes(encoded, encoded + size);
    WebPFree(encoded);
    if (!description_.empty()) bytes = withExif(bytes, exifWithDescription(description_));
    file_.write(bytes.data(), bytes.size());
    file_.commit();
  }

 private:
  OutputFile file_;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> rgb_;
  std::string description_;
};

}  // namespace

std::unique_ptr<PictureFile> createWebpFile(const std::string& path) {
  return std::make_unique<WebpFile>(path);
}

}  // namespace veldot::image
