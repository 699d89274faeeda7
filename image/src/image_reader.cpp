#include "image_reader.h"

#include "file_bytes.h"
#include "gif_reader.h"
#include "input_failure.h"
#include "jpeg_reader.h"
#include "pfm_reader.h"
#include "png_reader.h"
#include "pnm_reader.h"
#include "tiff_reader.h"
#include "webp_reader.h"

namespace veldot::image {

namespace {

const char* const kKinds = "PNG, PNM (PBM, PGM, PPM, PFM), JPEG, WebP, GIF or TIFF";

// A decoded picture handed out a band at a time.
class DecodedRows final : public host::DepthRows {
 public:
  explicit DecodedRows(Image image) : image_(std::move(image)), rows_(image_) {}
  int width() const override { return image_.width; }
  int height() const override { return image_.height; }
  void read(Rgba16* rows, int count) override { rows_.read(rows, count); }

 private:
  Image image_;
  host::ImageRows rows_;
};

}  // namespace

Image decodeImage(const std::vector<uint8_t>& bytes, const std::string& name,
                  const DecodeOptions& options) {
  if (bytes.empty()) failInputOutput(name + ": the file is empty; expected " + kKinds);
  if (looksLikePng(bytes)) return decodePng(bytes, name);
  if (looksLikePnm(bytes)) return decodePnm(bytes, name);
  if (looksLikePfm(bytes)) return decodePfm(bytes, name, options);
  if (looksLikeJpeg(bytes)) return decodeJpeg(bytes, name, options);
  if (looksLikeWebp(bytes)) return decodeWebp(bytes, name, options);
  if (looksLikeGif(bytes)) return decodeGif(bytes, name, options);
  if (looksLikeTiff(bytes)) return decodeTiff(bytes, name, options);
  failInputOutput(name + ": not a picture veldot reads; expected " + kKinds);
}

Image readImage(const std::string& path, const DecodeOptions& options) {
  return decodeImage(readFileBytes(path), path, options);
}

std::unique_ptr<host::DepthRows> openImage(const std::string& path, const DecodeOptions& options) {
  std::vector<uint8_t> bytes = readFileBytes(path);
  if (looksLikeJpeg(bytes)) return openJpeg(std::move(bytes), path, options);
  return std::make_unique<DecodedRows>(decodeImage(bytes, path, options));
}

}  // namespace veldot::image
