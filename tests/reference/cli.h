// The command's picture code, written plainly step for step: the reference the golden tests hold
// the fast code to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"
#include "picture.h"
#include "png_layout.h"
#include "png_writer.h"
#include "render_settings.h"
#include "stereogram.h"

namespace reference {

veldot::cli::Image decodePng(const std::vector<uint8_t>& bytes, const std::string& name);
veldot::cli::PngLayout choosePngLayout(const veldot::cli::Picture& picture);
uint32_t pngSampleOf(uint32_t colour, const veldot::cli::PngLayout& layout);
std::vector<uint8_t> encodePng(const veldot::cli::Picture& picture,
                               const veldot::cli::PngWriteOptions& options = {});
uint32_t nearnessOf(const veldot::cli::Rgba16& pixel, bool invert);
std::vector<int16_t> depthLevels(const veldot::cli::Image& depth, int levelCount, bool invert);
veldot::cli::Picture widenColumns(const veldot::cli::Picture& picture, int factor);
veldot::cli::Picture narrowColumns(const veldot::cli::Picture& picture, int factor);
veldot::cli::Picture renderStereogram(const veldot::cli::Image& depth,
                                      const veldot::cli::RenderSettings& settings,
                                      const veldot::cli::KeyStrip& key, bool invert,
                                      int oversample);

}  // namespace reference
