#include "atomic_file.h"
#include "image_reader.h"
#include "png_writer.h"
#include "veldot_image.h"

namespace veldot::image {

namespace {

// A decoded picture handed out a band at a time.
class DecodedRows final : public host::DepthRows {
 public:
  explicit DecodedRows(host::Image image) : image_(std::move(image)), rows_(image_) {}
  int width() const override { return image_.width; }
  int height() const override { return image_.height; }
  void read(host::Rgba16* rows, int count) override { rows_.read(rows, count); }

 private:
  host::Image image_;
  host::ImageRows rows_;
};

}  // namespace

host::Image readPicture(const std::string& path) {
  return readImage(path);
}

std::unique_ptr<host::DepthRows> openPicture(const std::string& path) {
  return std::make_unique<DecodedRows>(readImage(path));
}

PngFile::PngFile(std::string path) : path_(std::move(path)) {
  checkOutput(path_);
}

PngFile::~PngFile() = default;

void PngFile::begin(int width, int height) {
  rows_.begin(width, height);
}

void PngFile::write(const uint32_t* rows, int count) {
  rows_.write(rows, count);
}

void PngFile::commit() {
  writeFileAtomically(path_, encodePng(rows_.picture()));
}

void writePng(const std::string& path, const host::Picture& picture) {
  writeFileAtomically(path, encodePng(picture));
}

}  // namespace veldot::image
