#include <fstream>

#include "atomic_file.h"
#include "image_reader.h"
#include "png_note.h"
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

// The note lies right after the header: the file's first bytes hold it.
constexpr std::size_t kNoteWithin = 4096;

std::vector<uint8_t> encodedWith(const host::Picture& picture, PngNote note) {
  std::vector<uint8_t> png = encodePng(picture);
  return note == PngNote::kStereogram ? withStereogramNote(std::move(png)) : png;
}

}  // namespace

bool carriesStereogramNote(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<char> head(kNoteWithin);
  file.read(head.data(), static_cast<std::streamsize>(head.size()));
  return hasStereogramNote(reinterpret_cast<const uint8_t*>(head.data()),
                           static_cast<std::size_t>(file.gcount()));
}

host::Image readPicture(const std::string& path) {
  return readImage(path);
}

std::unique_ptr<host::DepthRows> openPicture(const std::string& path) {
  return std::make_unique<DecodedRows>(readImage(path));
}

PngFile::PngFile(std::string path, PngNote note) : path_(std::move(path)), note_(note) {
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
  writeFileAtomically(path_, encodedWith(rows_.picture(), note_));
}

void writePng(const std::string& path, const host::Picture& picture, PngNote note) {
  writeFileAtomically(path, encodedWith(picture, note));
}

}  // namespace veldot::image
