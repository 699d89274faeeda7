// Picture files for veldot's hosts: PNG and Netpbm read (the kind told from the first bytes,
// never the name) and PNG written whole or not at all. Every problem is the pipeline's input
// Error, one line naming the file.
#pragma once

#include <memory>
#include <string>

#include "veldot_host.h"

namespace veldot::image {

// The picture at path ("-" for standard input), decoded whole: PNG (any colour type and depth,
// interlaced or not) or Netpbm (PBM, PGM, PPM, plain or binary).
host::Image readPicture(const std::string& path);

// The picture at path ("-" for standard input) opened for reading a band of rows at a time: its
// kind is told from the first bytes and its header read here, so its size is known before any
// pixel is decoded, and rows are decoded as they are read, in memory in proportion to the width
// (an interlaced PNG, whose every row waits on its last pass, is decoded whole at the first
// read). Throws an input Error naming the file when it cannot be opened, is empty, of another
// kind, or has a bad header; read() throws one when the file turns out truncated or corrupt.
std::unique_ptr<host::DepthRows> openPicture(const std::string& path);

// A PNG file written as its rows arrive, in the smallest layout that holds the whole picture
// exactly, the same bytes as writePng writes. The layout depends on every colour, so rows are
// kept until commit(): in memory for pictures up to 64 MiB of pixels, else in an unnamed
// temporary file in $TMPDIR (or /tmp). Nothing appears at path until commit(); a writer destroyed
// without it leaves path as it was.
class PngFile final : public host::PictureRows {
 public:
  // Throws an input Error when path cannot be written.
  explicit PngFile(std::string path);
  ~PngFile() override;
  PngFile(const PngFile&) = delete;
  PngFile& operator=(const PngFile&) = delete;

  void begin(int width, int height) override;
  void write(const uint32_t* rows, int count) override;
  // Encodes what was written and puts it in place atomically.
  void commit();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// picture written to path as a PNG, atomically.
void writePng(const std::string& path, const host::Picture& picture);

}  // namespace veldot::image
