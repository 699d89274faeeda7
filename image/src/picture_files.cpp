#include "atomic_file.h"
#include "image_reader.h"
#include "picture_writers.h"
#include "png_writer.h"
#include "veldot_image.h"

namespace veldot::image {

namespace {

class PngPictureFile final : public PictureFile {
 public:
  explicit PngPictureFile(const std::string& path) : png_(path) {}
  OutputFormat format() const override { return OutputFormat::kPng; }
  void begin(int width, int height) override { png_.begin(width, height); }
  void write(const uint32_t* rows, int count) override { png_.write(rows, count); }
  void commit() override { png_.commit(); }

 private:
  PngFile png_;
};

constexpr int kDefaultJpegQuality = 95;

}  // namespace

host::Image readPicture(const std::string& path, const ReadOptions& options) {
  return readImage(path, DecodeOptions{options});
}

std::unique_ptr<host::DepthRows> openPicture(const std::string& path, const ReadOptions& options) {
  return openImage(path, DecodeOptions{options});
}

std::unique_ptr<PictureFile> createPngFile(const std::string& path) {
  return std::make_unique<PngPictureFile>(path);
}

std::unique_ptr<PictureFile> createPictureFile(const std::string& path,
                                               const WriteOptions& options) {
  switch (pictureFormatFor(path, options)) {
    case OutputFormat::kPng:
      return createPngFile(path);
    case OutputFormat::kPpm:
      return createPnmFile(path, OutputFormat::kPpm);
    case OutputFormat::kPgm:
      return createPnmFile(path, OutputFormat::kPgm);
    case OutputFormat::kPbm:
      return createPnmFile(path, OutputFormat::kPbm);
    case OutputFormat::kWebp:
      return createWebpFile(path);
    case OutputFormat::kJpeg:
      break;
  }
  return createJpegFile(path, options.quality ? std::stoi(*options.quality) : kDefaultJpegQuality);
}

void writePicture(PictureFile& file, const host::Picture& picture) {
  file.begin(picture.width, picture.height);
  file.write(picture.pixels.data(), picture.height);
  file.commit();
}

PngFile::PngFile(std::string path) : path_(std::move(path)) {}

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
