// Picture files for veldot's hosts: PNG and Netpbm read (the kind told from the first bytes,
// never the name) and PNG written whole or not at all. Every problem is the pipeline's input
// Error, one line naming the file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "veldot_host.h"

namespace veldot::image {

// The picture at path, decoded whole: PNG (any colour type and depth, interlaced or not) or
// Netpbm (PBM, PGM, PPM, plain or binary).
host::Image readPicture(const std::string& path);

// The picture at path opened for reading a band of rows at a time: its size is known before
// any pixel is decoded.
std::unique_ptr<host::DepthRows> openPicture(const std::string& path);

// A PNG file written as its rows arrive, in the smallest layout that holds the whole picture
// exactly. Nothing appears at path until commit(); a writer destroyed without it leaves path as
// it was.
class PngFile final : public host::PictureRows {
 public:
  explicit PngFile(std::string path);
  ~PngFile() override;
  PngFile(const PngFile&) = delete;
  PngFile& operator=(const PngFile&) = delete;

  void begin(int width, int height) override;
  void write(const uint32_t* rows, int count) override;
  // Encodes what was written and puts it in place atomically.
  void commit();

 private:
  std::string path_;
  host::PictureCollector rows_;
};

// picture written to path as a PNG, atomically.
void writePng(const std::string& path, const host::Picture& picture);

// A 16-bit grey PNG of width x height samples (row-major, 0 black .. 65535 white) written to
// path, atomically: a depth map kept exact.
void writeGrey16Png(const std::string& path, int width, int height,
                    const std::vector<uint16_t>& samples);

}  // namespace veldot::image
