// The picture files of each format that veldot writes, every one through an OutputFile.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "veldot_image.h"

namespace veldot::image {

// PNG in the smallest layout that holds the picture exactly, held until commit.
std::unique_ptr<PictureFile> createPngFile(const std::string& path, bool stereogramNote);

// Binary PPM, PGM (luma) or PBM (black below half luma), streamed row by row.
std::unique_ptr<PictureFile> createPnmFile(const std::string& path, OutputFormat format);

// Lossless WebP, encoded at commit (its sides are at most 16383).
std::unique_ptr<PictureFile> createWebpFile(const std::string& path);

// webp, a WebP file, with exif added as its EXIF chunk. Throws an input Error should the muxer
// refuse it.
std::vector<uint8_t> withExif(const std::vector<uint8_t>& webp, const std::vector<uint8_t>& exif);

// Baseline JPEG without chroma subsampling, streamed row by row, quality 1..100.
std::unique_ptr<PictureFile> createJpegFile(const std::string& path, int quality);

}  // namespace veldot::image
