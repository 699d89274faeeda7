#include "image_reader.h"

#include "file_bytes.h"
#include "input_failure.h"
#include "png_reader.h"
#include "pnm_reader.h"

namespace veldot::image {

Image readImage(const std::string& path) {
  const std::vector<uint8_t> bytes = readFileBytes(path);
  if (bytes.empty()) failInputOutput(path + ": the file is empty; expected a PNG or PNM picture");
  if (looksLikePng(bytes)) return decodePng(bytes, path);
  if (looksLikePnm(bytes)) return decodePnm(bytes, path);
  failInputOutput(path + ": not a picture veldot reads; expected PNG or PNM (PBM, PGM, PPM)");
}

}  // namespace veldot::image
