// The picture files of the public header, on the decoders, the PNG encoder and output files.
#include <algorithm>

#include "image_reader.h"
#include "output_file.h"
#include "picture_decoder.h"
#include "picture_writers.h"
#include "png_note.h"
#include "png_resolution.h"
#include "png_stream.h"
#include "png_writer.h"
#include "veldot_image.h"

namespace veldot::image {

namespace {

// Opens pictures for reading through readImage and openDecoder, and makes the files that pictures
// are written to. createPictureFile chooses the format and returns a PictureFile, which is driven
// in the order writePicture shows: begin, the rows, then commit. For PNG the rows gather in a
// PngStream and go to the OutputFile only at commit, through sinks that can add a note and a
// resolution on the way. writePng encodes a whole picture directly, with neither.
class OutputFileSink final : public PngByteSink {
 public:
  // Keeps a reference only, so the OutputFile must outlive the sink.
  explicit OutputFileSink(OutputFile& file) : file_(file) {}
  void write(const uint8_t* bytes, std::size_t count) override { file_.write(bytes, count); }

 private:
  OutputFile& file_;
};

}  // namespace

class PngPictureFile final : public PictureFile {
 public:
  PngPictureFile(const std::string& path, bool stereogramNote) : png_(path, stereogramNote) {}
  OutputFormat format() const override { return OutputFormat::kPng; }
  void describe(const std::string& description) override { png_.describe(description); }
  void begin(int width, int height) override { png_.begin(width, height); }
  void write(const uint32_t* rows, int count) override { png_.write(rows, count); }
  void commit() override { png_.commit(); }
  void recordResolution(double dotsPerInch) override { png_.recordResolution(dotsPerInch); }

 private:
  PngFile png_;
};

constexpr int kDefaultJpegQuality = 95;

host::Image readPicture(const std::string& path, const ReadOptions& options) {
  return readImage(path, options);
}

std::unique_ptr<OpenedPicture> openPicture(const std::string& path, const ReadOptions& options) {
  return openDecoder(ByteSource::openFile(path), options);
}

std::unique_ptr<PictureFile> createPngFile(const std::string& path, bool stereogramNote) {
  return std::make_unique<PngPictureFile>(path, stereogramNote);
}

namespace {

std::unique_ptr<PictureFile> createFileOfFormat(const std::string& path,
                                                const WriteOptions& options) {
  // What the path names comes first: a directory or a socket is refused as such, whatever its
  // name would say of a format.
  checkOutput(path);
  switch (pictureFormatFor(path, options)) {
    case OutputFormat::kPng:
      return createPngFile(path, options.stereogramNote);
    case OutputFormat::kPpm:
      return createPnmFile(path, OutputFormat::kPpm);
    case OutputFormat::kPgm:
      return createPnmFile(path, OutputFormat::kPgm);
    case OutputFormat::kPbm:
      return createPnmFile(path, OutputFormat::kPbm);
    case OutputFormat::kWebp:
      return createWebpFile(path);
    case OutputFormat::kJpeg:
      // Leaves the switch for the return below it, so the function ends in a return whatever the
      // format's value.
      break;
  }
  return createJpegFile(path, options.quality ? std::stoi(*options.quality) : kDefaultJpegQuality);
}

}  // namespace

// The file comes back not yet begun, with any resolution already recorded; begin, write and commit
// are left to the caller.
std::unique_ptr<PictureFile> createPictureFile(const std::string& path,
                                               const WriteOptions& options) {
  std::unique_ptr<PictureFile> file = createFileOfFormat(path, options);
  if (options.resolution) file->recordResolution(*options.resolution);
  return file;
}

// Passes all the rows as one batch. An exception from begin or write skips commit.
void writePicture(PictureFile& file, const host::Picture& picture) {
  file.begin(picture.width, picture.height);
  file.write(picture.pixels.data(), picture.height);
  file.commit();
}

struct PngFile::Parts {
  Parts(std::string path, bool note) : file(std::move(path)), stereogramNote(note) {}
  OutputFile file;
  PngStream stream;
  bool stereogramNote;
  std::string description;
  std::optional<double> resolution;
};

PngFile::PngFile(std::string path, bool stereogramNote)
    : parts_(std::make_unique<Parts>(std::move(path), stereogramNote)) {}

// Defined here, where Parts is complete, because unique_ptr must see the whole type to delete it.
PngFile::~PngFile() = default;

void PngFile::describe(const std::string& description) {
  parts_->description = description;
}

void PngFile::begin(int width, int height) {
  parts_->stream.begin(width, height);
}

void PngFile::write(const uint32_t* rows, int count) {
  parts_->stream.write(rows, count);
}

// Only stored until commit, so it may come before or after the rows, and a later call replaces an
// earlier one.
void PngFile::recordResolution(double dotsPerInch) {
  parts_->resolution = dotsPerInch;
}

void PngFile::commit() {
  OutputFileSink file(parts_->file);
  // Made even when no resolution was recorded; the 0 is then never used, since the next line
  // leaves this sink out of the chain.
  ResolutionPngSink withResolution(file, parts_->resolution.value_or(0));
  // The cast gives both branches the common type PngByteSink&; the two sink classes are otherwise
  // unrelated and the conditional would not compile.
  PngByteSink& sink = parts_->resolution ? static_cast<PngByteSink&>(withResolution) : file;
  NotedPngSink noted(sink, parts_->description);
  // Either one is enough: with stereogramNote false, a description of "a cat" still routes the
  // stream through noted, while an empty one sends it straight to sink.
  const bool noting = parts_->stereogramNote || !parts_->description.empty();
  parts_->stream.finish(noting ? static_cast<PngByteSink&>(noted) : sink);
  // Comes after finish has passed everything through the sinks; if finish throws, the file is not
  // committed.
  parts_->file.commit();
}

bool holdsStereogramNote(const std::vector<PictureNote>& notes) {
  return std::any_of(notes.begin(), notes.end(), [](const PictureNote& note) {
    return isStereogramNote(note.keyword, note.text);
  });
}

void writePng(const std::string& path, const host::Picture& picture) {
  OutputFile file(path);
  OutputFileSink sink(file);
  PngPictureRows rows(picture);
  encodePngRows(picture.width, picture.height, choosePngEncoding(picture), rows, sink);
  file.commit();
}

}  // namespace veldot::image
